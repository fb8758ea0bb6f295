#pragma once
// Pictures for the table demo where an installation lacks them: drawn simply, so that the demo
// runs from a bare build folder. Files that exist are left alone.
#include <QString>

namespace zjh::demo {

// Writes every missing picture, rank file and face under `appDir` (with a trailing "/").
void WriteMissingStandIns(const QString& appDir);

} // namespace zjh::demo
