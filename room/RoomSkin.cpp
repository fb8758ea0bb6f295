#include "room/RoomSkin.h"

#include "skin/TsSkin.h"
#include "util/Guard.h"
#include "util/Logging.h"

#include <QLabel>

namespace zjh {

TsSkin* SkinRoomWindow(QWidget& form, QLabel& backImage, const QString& skinDir, const QString& iniName) {
    auto* skin = new TsSkin(&form);
    Guarded(LogRoom(), "room window skin", [&] {
        skin->LoadSkin(&backImage, skinDir, iniName);
        if (!skin->BackBitmap().isNull()) form.resize(skin->BackBitmap().size());
        skin->ApplySkin();
    });
    return skin;
}

} // namespace zjh
