#pragma once
// Drawing helpers shared by every picture of the default installation: blank images, the fonts we
// draw with (fixed families, so two builds give the same pixels), suit shapes, pressable button
// faces and strips of frames.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace zjh::installgen {

// Transparent ARGB (alpha = true) or black RGB32.
QImage NewImage(int width, int height, bool alpha);

// Sans face with Chinese glyphs, the Song face, and a Latin face for digits and card ranks.
QFont HeiFont(int pixelSize, bool bold = false);
QFont SongFont(int pixelSize, bool bold = false);
QFont LatinFont(int pixelSize, bool bold = false, bool serif = false);

enum class Suit { Diamond = 0, Club = 1, Heart = 2, Spade = 3 };
// The suit's shape filling `box` (kept in proportion, centred).
QPainterPath SuitPath(Suit suit, const QRectF& box);
bool IsRed(Suit suit);

// The four looks of a pressable control, in strip order.
enum class Look { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };
// A glossy rounded button face with a dark rim; pressed is darker and sunk by one pixel, disabled
// is grey.
void DrawButtonFace(QPainter& p, const QRectF& r, QColor base, Look look, qreal radius);
// Text with a dark outline, so it reads on any background.
void DrawOutlinedText(QPainter& p, const QRectF& r, int flags, const QString& text, const QFont& font,
                      QColor fill, QColor outline, qreal outlineWidth);
// `look`'s colour for text drawn on a button face.
QColor TextColour(Look look);

// Frames side by side, all of the first frame's size.
QImage Strip(const std::vector<QImage>& frames);

// A button strip of `looks` frames of w x h: each frame the face in `base` with `caption`.
QImage TextButtonStrip(int w, int h, int looks, QColor base, const QString& caption, int pixelSize,
                       bool alpha = true);

// A five-frame strip for a skinned window button (normal, hover, pressed, disabled, mask). The
// mask frame is black where the button is and white around its rounded corners.
QImage SkinButtonStrip(int w, int h, QColor base, const QString& glyph, int pixelSize);

// Converts a drawing with alpha to an opaque one: pixels at least half covered take their colour
// blended over `under`, the rest become `key`.
QImage KeyOut(const QImage& drawing, QColor under, QColor key);

} // namespace zjh::installgen
