#pragma once
// The one place where picture files are read and written. Reading returns a null image for a
// missing, unreadable, corrupt or truncated file and never throws. Opaque pictures come back as
// Format_RGB32 (so painting them is a plain copy), pictures with transparency as
// Format_ARGB32_Premultiplied. BMP files of 24 bits are opaque; 32-bit BMP files keep their alpha
// byte, which Qt's own reader drops.
#include <QImage>
#include <QString>

namespace zjh {

// How a picture file is read: as a picture (LoadPicture), by its colours alone
// (LoadPictureColours), or as a one-bit shape (LoadShape).
enum class PictureRead { Picture, Colours, Shape };

QImage LoadPicture(const QString& fileName);

// Whether LoadPicture would find a picture in the file, judged without decoding it: the header is
// sound and, for a BMP, every pixel row it promises is there.
bool PictureReadable(const QString& fileName);

// Reads a shape mask: the colours as stored, every pixel opaque (Format_RGB32). A 32-bit BMP's
// fourth byte is ignored, since masks are judged by colour alone and premultiplying by an unused
// zero alpha would turn every pixel black. Null like LoadPicture.
QImage LoadPictureColours(const QString& fileName);

// The one-bit shape of a mask file, BlackShape(LoadPictureColours(fileName)); a BMP goes straight
// to its bits, with no window-sized colour picture in between. Null like LoadPicture.
QImage LoadShape(const QString& fileName);

// Decodes BMP file bytes (24 or 32 bits per pixel, uncompressed or with bit fields); null when the
// bytes are not such a file or are cut short.
QImage DecodeBmp(const QByteArray& bytes);

// Writes `image` as a BMP: 24 bits when it has no alpha channel, else 32 bits with straight alpha
// (what LoadPicture reads back). Returns false when the file cannot be written.
bool SaveBmp(const QImage& image, const QString& fileName);

} // namespace zjh
