// The test card as a camera: each call draws the next frame of it.
#include "platform/av/TestCard.h"
#include "platform/av/VideoDevices.h"

namespace zjh::video {
namespace {

class TestCardCamera final : public ICamera {
public:
    Take Next(Picture& out) override {
        DrawTestCard(frame_++, out);
        return Take::Picture;
    }

private:
    std::uint32_t frame_ = 0;
};

} // namespace

std::unique_ptr<ICamera> OpenTestCard() {
    return std::make_unique<TestCardCamera>();
}

} // namespace zjh::video
