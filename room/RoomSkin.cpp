/*
 * The skin is made a child of the form, which owns it. Loading runs inside Guarded with the room
 * log, and the skin is returned either way.
 */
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
        if (!skin->BackSize().isEmpty()) form.resize(skin->BackSize());
        skin->ApplySkin();
    });
    return skin;
}

} // namespace zjh
