// Writes the default installation into the executable folder: every picture the client, the room
// panel, the video window and the gift player load, the sounds, and the text files from data/.
// Everything is drawn or synthesised here from fixed inputs, so two runs give the same bytes.
//
//   zjh-installgen --out DIR --data DIR [--espeak PROGRAM]
//   zjh-installgen --icons DIR      only the menu's icons, for the installed packages
#include "Generators.h"
#include "InstallWriter.h"

#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

namespace {

QString Option(const QStringList& args, const QString& name) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

} // namespace

int main(int argc, char** argv) {
    // Pictures are drawn into images only: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString outDir = Option(args, "--out"), dataDir = Option(args, "--data");
    const QString iconDir = Option(args, "--icons");
    if ((outDir.isEmpty() || dataDir.isEmpty()) && iconDir.isEmpty()) {
        std::fprintf(stderr, "usage: zjh-installgen --out DIR --data DIR [--espeak PROGRAM]\n"
                             "       zjh-installgen --icons DIR\n");
        return 2;
    }
    using namespace zjh::installgen;
    // The icons go to a folder of their own: the executable folder has no use for them.
    InstallWriter out(iconDir.isEmpty() ? outDir : iconDir);
    try {
        if (!iconDir.isEmpty()) {
            WriteAppIcons(out);
        } else {
            WriteDataFiles(out, dataDir);
            WriteCardSheet(out);
            WriteChipSheet(out);
            WriteTableSkin(out);
            WriteTableControls(out);
            WriteRoomSkin(out);
            WriteFacesAndGifts(out);
            WriteSounds(out, Option(args, "--espeak"));
        }
    } catch (const std::exception& e) {
        out.Fail("(generator)", QString::fromLocal8Bit(e.what()));
    }
    for (const QString& failure : out.Failures())
        std::fprintf(stderr, "zjh-installgen: %s\n", qPrintable(failure));
    return out.Failures().isEmpty() ? 0 : 1;
}
