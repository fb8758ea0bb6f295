#pragma once
// The engine's receiver: plays one speaker slot's voice and video. Every call comes from the UI
// thread.
#include "platform/av/AvFrame.h"

#include <cstdint>

namespace zjh {

class IZelAvRecv {
public:
    virtual ~IZelAvRecv() = default;

    // The playback level on the kAvFullLevel scale; callers use its low 16 bits, unsigned.
    virtual std::uint32_t GetLevel() = 0;
    // The handler receives the slot's pictures, on the UI thread.
    virtual void SetOnFrame(AvFrameHandler handler) = 0;
    virtual void Start(std::uint32_t ownUserId, std::uint32_t serverAddress, std::uint16_t mediaPort) = 0;
    virtual void Stop() = 0;
    // Called every 100 ms while the slot is free or its sound is switched off.
    virtual void Idle() = 0;
    // Whether the slot's video and its audio play.
    virtual void SetSwitches(bool video, bool audio) = 0;
};

} // namespace zjh
