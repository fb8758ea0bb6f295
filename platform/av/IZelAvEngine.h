#pragma once
// Where senders and receivers come from. The objects are shared: a receive window and the room
// panel may both hold the one sender, and it goes when the last of them lets go.
#include "platform/av/IZelAvRecv.h"
#include "platform/av/IZelAvSender.h"

#include <memory>

namespace zjh {

class IZelAvEngine {
public:
    virtual ~IZelAvEngine() = default;
    virtual std::shared_ptr<IZelAvSender> CreateZelAvSender() = 0;
    virtual std::shared_ptr<IZelAvRecv> CreateZelAvReceiver() = 0;
};

} // namespace zjh
