#include "platform/gui/Fonts.h"

#include <QFont>
#include <QStringList>

namespace zjh {

void InstallFontSubstitutions() {
    static const bool installed = [] {
        // The font the rest of the window already uses for Chinese: a second CJK font would cost
        // several megabytes of its file mapped for the same few dozen glyphs.
        const QStringList song = {QStringLiteral("WenQuanYi Micro Hei")};
        for (const QString& name :
             {kSongFace, QStringLiteral("SimSun"), QStringLiteral("新宋体"), QStringLiteral("NSimSun")})
            QFont::insertSubstitutions(name, song);
        return true;
    }();
    (void)installed;
}

} // namespace zjh
