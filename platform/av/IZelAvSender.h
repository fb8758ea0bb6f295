#pragma once
// The engine's sender: streams the player's camera and microphone to a speaker slot's media port
// while the player holds that slot. Every call comes from the UI thread.
#include "platform/av/AvFrame.h"

#include <cstdint>

namespace zjh {

class IZelAvSender {
public:
    virtual ~IZelAvSender() = default;

    // The microphone level on the kAvFullLevel scale.
    virtual std::int32_t GetLevel() = 0;
    // The handler receives the player's own camera pictures, on the UI thread.
    virtual void SetOnFrame(AvFrameHandler handler) = 0;
    // May be called again while running, with the same or another port.
    virtual void Start(std::uint32_t ownUserId, std::uint32_t serverAddress, std::uint16_t mediaPort) = 0;
    virtual void Stop() = 0;
};

} // namespace zjh
