#pragma once
// The engine's own camera picture for tests, CI and the demonstration table: colour bars with a
// line sweeping across them and a ball bouncing below, so that a viewer sees at once that the
// picture moves and that its colours come through. The same frame number always gives the same
// picture.
#include "platform/av/VideoPicture.h"

namespace zjh::video {

void DrawTestCard(std::uint32_t frameNumber, Picture& out);

} // namespace zjh::video
