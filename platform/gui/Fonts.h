#pragma once
// The program's texts ask for the Song face by its Windows names. This maps those names once to
// the Chinese font installed for the whole window (WenQuanYi Micro Hei). Call it at start-up,
// before the first text is measured.
#include <QString>

namespace zjh {

// Installs the substitutions; calling it again does nothing more.
void InstallFontSubstitutions();

// The Windows face names of the Song face, as the skins and the code write them.
inline const QString kSongFace = QStringLiteral("宋体");

} // namespace zjh
