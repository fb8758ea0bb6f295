#pragma once
// Each group of files of the default installation, written under the writer's root. Paths use "/"
// and keep the exact letter case the client asks for.
#include <QImage>
#include <QString>

namespace zjh::installgen {

class InstallWriter;

// zjh/skin/poker.bmp: 14 x 4 cells of 71 x 96.
void WriteCardSheet(InstallWriter& out);
// zjh/skin/jel_jetton.bmp: 18 variants x 12 denominations of 40 x 32.
void WriteChipSheet(InstallWriter& out);
// zjh/skin/: background, mask, tiles, table, top pictures, right column.
void WriteTableSkin(InstallWriter& out);
// zjh/skin/: sprite button strips, skinned window buttons, marks, countdown, digits, result panel,
// idle video picture; zjh/anim/a1.bmp.
void WriteTableControls(InstallWriter& out);
// tvskin/: the room panel's and the video window's pictures.
void WriteRoomSkin(InstallWriter& out);
// face/N.png, Gift/N.bmp, Gift/N.swf, pic/LoadingImg.gif, zjh/newddz.ico.
void WriteFacesAndGifts(InstallWriter& out);
// The window icon, a spade ace over a heart card, `side` pixels square with alpha.
QImage WindowIcon(int side);
// The menu's icons: hicolor/<n>x<n>/apps/zjh-client.png in every size a desktop asks for.
void WriteAppIcons(InstallWriter& out);
// zjh/res/*.wav; `espeak` is the speech synthesiser's path, or empty to synthesise every word as
// an effect.
void WriteSounds(InstallWriter& out, const QString& espeak);
// Copies the text files under `dataDir`, turning .ini and .txt files from UTF-8 into GBK.
void WriteDataFiles(InstallWriter& out, const QString& dataDir);

} // namespace zjh::installgen
