/*
 * Hands out sender and receiver objects that keep no state, report level 0, and whose every method
 * does nothing. Instance makes its one engine on first call as a function-local static.
 */
#include "platform/av/SilentAvEngine.h"

namespace zjh {
namespace {

// With nothing to stream there is nothing to keep: a frame handler would never be called.
class SilentSender final : public IZelAvSender {
public:
    std::int32_t GetLevel() override { return 0; }
    // The handler is dropped at once, so nothing it captures is kept alive by the sender.
    void SetOnFrame(AvFrameHandler) override {}
    void Start(std::uint32_t, std::uint32_t, std::uint16_t) override {}
    void Stop() override {}
};

class SilentRecv final : public IZelAvRecv {
public:
    std::uint32_t GetLevel() override { return 0; }
    void SetOnFrame(AvFrameHandler) override {}
    void Start(std::uint32_t, std::uint32_t, std::uint16_t) override {}
    void Stop() override {}
    void Idle() override {}
    void SetSwitches(bool, bool) override {}
};

} // namespace

std::shared_ptr<IZelAvSender> SilentAvEngine::CreateZelAvSender() {
    return std::make_shared<SilentSender>();
}

std::shared_ptr<IZelAvRecv> SilentAvEngine::CreateZelAvReceiver() {
    return std::make_shared<SilentRecv>();
}

SilentAvEngine& SilentAvEngine::Instance() {
    static SilentAvEngine engine;
    return engine;
}

} // namespace zjh
