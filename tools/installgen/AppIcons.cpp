// The menu's icons for an installed client: the window icon drawn again at each size, so that no
// size is a blurred scaling of another.
#include "Generators.h"
#include "InstallWriter.h"

#include <array>

namespace zjh::installgen {

void WriteAppIcons(InstallWriter& out) {
    constexpr std::array kSides{16, 22, 24, 32, 48, 64, 128, 256};
    for (const int side : kSides)
        out.Png(QStringLiteral("hicolor/%1x%1/apps/zjh-client.png").arg(side), WindowIcon(side));
}

} // namespace zjh::installgen
