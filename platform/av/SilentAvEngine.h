#pragma once
// The engine the client runs with: it streams nothing, yet honours every call, so the room panel
// and its receive windows work unchanged. Levels stay 0 and no frame ever comes, so the receive
// windows keep their idle picture.
#include "platform/av/IZelAvEngine.h"

namespace zjh {

class SilentAvEngine final : public IZelAvEngine {
public:
    std::shared_ptr<IZelAvSender> CreateZelAvSender() override;
    std::shared_ptr<IZelAvRecv> CreateZelAvReceiver() override;

    // The one engine of the program when nobody supplies another.
    static SilentAvEngine& Instance();
};

} // namespace zjh
