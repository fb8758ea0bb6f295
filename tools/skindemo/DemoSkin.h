#pragma once
// Writes the demonstration skin (pictures and layout) into a folder. Every picture is drawn here,
// so the demo needs no files of its own.
#include <QString>

namespace zjh::demo {

// Returns false when a file cannot be written.
bool WriteDemoSkin(const QString& folder);

} // namespace zjh::demo
