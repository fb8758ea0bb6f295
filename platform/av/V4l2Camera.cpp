// A camera through libv4l2, which turns whatever the device gives (MJPEG, YUYV, ...) into planar
// YUV 4:2:0; the size the device settles on is scaled to 176 x 144 here. Reading never blocks:
// the sending thread takes the newest picture at its own pace.
#include "platform/av/VideoDevices.h"
#include "platform/av/VoiceDevices.h"

#include <cerrno>
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/stat.h>
#include <vector>

namespace zjh::video {
namespace {

std::atomic<bool> refused{false};
std::atomic<bool> gone{false};
// The largest picture accepted from a device: beyond it the device is not a camera we can use.
constexpr unsigned kMaxSide = 4096;

class V4l2Camera final : public ICamera {
public:
    V4l2Camera(int fd, const v4l2_pix_format& format)
        : fd_(fd), width_(static_cast<int>(format.width)), height_(static_cast<int>(format.height)),
          stride_(static_cast<int>(format.bytesperline ? format.bytesperline : format.width)),
          buffer_(format.sizeimage) {}
    ~V4l2Camera() override { v4l2_close(fd_); }

    Take Next(Picture& out) override {
        bool got = false;
        // Every picture that waits: only the newest is kept.
        for (;;) {
            const ssize_t n = v4l2_read(fd_, buffer_.data(), buffer_.size());
            if (n >= 0 && static_cast<std::size_t>(n) >= Needed()) {
                got = true;
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
            if (n >= 0) break; // a short picture: skipped
            voice::LogOnce(gone, "the camera is gone; voice goes on without video");
            return Take::Gone;
        }
        if (!got) return Take::NotYet;
        const int ch = (height_ + 1) / 2;
        const std::uint8_t* y = buffer_.data();
        const std::uint8_t* u = y + static_cast<std::size_t>(stride_) * height_;
        const std::uint8_t* v = u + static_cast<std::size_t>(stride_ / 2) * ch;
        ScaleInto({width_, height_, y, u, v, stride_, stride_ / 2}, out);
        return Take::Picture;
    }

private:
    std::size_t Needed() const {
        return static_cast<std::size_t>(stride_) * height_ +
               2 * static_cast<std::size_t>(stride_ / 2) * ((height_ + 1) / 2);
    }

    int fd_;
    int width_, height_, stride_;
    std::vector<std::uint8_t> buffer_;
};

} // namespace

bool HasCamera(const std::string& device) {
    struct stat st {};
    return !device.empty() && ::stat(device.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

std::unique_ptr<ICamera> OpenV4l2Camera(const std::string& device) {
    if (!HasCamera(device)) return nullptr;
    const int fd = v4l2_open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        voice::LogOnce(refused, "the camera cannot be opened; voice goes on without video");
        return nullptr;
    }
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = kWidth;
    format.fmt.pix.height = kHeight;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUV420;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    const v4l2_pix_format& pix = format.fmt.pix;
    if (v4l2_ioctl(fd, VIDIOC_S_FMT, &format) != 0 || pix.pixelformat != V4L2_PIX_FMT_YUV420 ||
        pix.width < 2 || pix.height < 2 || pix.width > kMaxSide || pix.height > kMaxSide ||
        pix.bytesperline > 2 * kMaxSide || (pix.bytesperline != 0 && pix.bytesperline < pix.width)) {
        voice::LogOnce(refused, "the camera gives no picture we can use; voice goes on without video");
        v4l2_close(fd);
        return nullptr;
    }
    v4l2_format settled = format;
    // The whole planar picture must fit what a read hands over.
    const std::size_t stride = pix.bytesperline ? pix.bytesperline : pix.width;
    const std::size_t needed = stride * pix.height + 2 * (stride / 2) * ((pix.height + 1) / 2);
    if (settled.fmt.pix.sizeimage < needed) settled.fmt.pix.sizeimage = static_cast<__u32>(needed);
    return std::make_unique<V4l2Camera>(fd, settled.fmt.pix);
}

} // namespace zjh::video
