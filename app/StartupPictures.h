#pragma once
// The pictures the table window reads while it is created, in the order it reads them, so that they
// can be read ahead on another thread while the rest of start-up runs. A picture left out here is
// only read later, on the window's own thread.
#include "platform/gui/PicturePreload.h"

#include <QString>
#include <vector>

namespace zjh {

// `appDir`: the executable's folder with a trailing "/". Skin backgrounds, masks and button strips
// are named by the skin files; a skin file that cannot be read leaves its pictures out.
std::vector<PicturePreload::Request> StartupPictures(const QString& appDir);

} // namespace zjh
