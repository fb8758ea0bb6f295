#pragma once
// Skins a room window (the panel, a receive window) from its folder and layout file.
#include <QString>

class QLabel;
class QWidget;

namespace zjh {

class TsSkin;

// Creates the window's skin, loads it, sizes the window to the background picture and applies the
// skin. A missing or broken layout is logged and leaves the window at its default size and places,
// so the window still works; the skin is returned either way (owned by the window).
TsSkin* SkinRoomWindow(QWidget& form, QLabel& backImage, const QString& skinDir, const QString& iniName);

} // namespace zjh
