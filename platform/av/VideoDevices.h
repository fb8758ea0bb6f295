#pragma once
// Where the engine's pictures come from: the test card, or a camera through V4L2. A camera is
// made on, used from and freed on the sending thread.
#include "platform/av/VideoPicture.h"

#include <memory>
#include <string>

namespace zjh::video {

class ICamera {
public:
    enum class Take { Picture, NotYet, Gone };
    virtual ~ICamera() = default;
    // The newest picture, scaled to 176 x 144; NotYet when none came since the last one (the
    // sender then skips this frame), Gone when the camera disappeared.
    virtual Take Next(Picture& out) = 0;
};

// The engine's moving test card, a new picture at every call.
std::unique_ptr<ICamera> OpenTestCard();
// A V4L2 camera at `device` (libv4l2 converts whatever the camera gives); null when there is none
// or it refuses (logged once).
std::unique_ptr<ICamera> OpenV4l2Camera(const std::string& device);
// Whether `device` exists at all, without opening it.
bool HasCamera(const std::string& device);

} // namespace zjh::video
