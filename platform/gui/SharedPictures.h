#pragma once
// Small pictures read once and shared. A table shows the same button strip, digit sheet or seat
// picture in many places; each reader gets the one decoded copy (QImage shares it, and a reader
// that paints into its copy gets its own). A file is read again when its size or time changes,
// and one that is gone is not served from memory. Large pictures are never kept, so that a window
// can let its background go. Thread-safe.
#include "platform/gui/Picture.h"

#include <QImage>
#include <QString>

#include <functional>

namespace zjh {

class SharedPictures final {
public:
    // Pictures of at most this many decoded bytes are kept.
    static constexpr qsizetype kMaxBytes = 256 * 1024;

    // The picture of `file` read the given way: the kept one while the file is unchanged, else
    // what `read` returns (kept when small and not null).
    static QImage Get(const QString& file, PictureRead how, const std::function<QImage()>& read);
};

} // namespace zjh
