#include "platform/gui/Fonts.h"

#include <QFont>
#include <QStringList>

namespace zjh {

void InstallFontSubstitutions() {
    static const bool installed = [] {
        const QStringList song = {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                                  QStringLiteral("WenQuanYi Micro Hei")};
        for (const QString& name :
             {kSongFace, QStringLiteral("SimSun"), QStringLiteral("新宋体"), QStringLiteral("NSimSun")})
            QFont::insertSubstitutions(name, song);
        return true;
    }();
    (void)installed;
}

} // namespace zjh
