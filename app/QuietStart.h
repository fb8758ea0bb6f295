#pragma once
// A machine without a sound card or without a session's runtime folder (a virtual screen, a remote
// shell, a container) is no fault of the player's, yet the libraries under the client say so on
// the terminal again and again: Qt each time it looks for the runtime folder, the ALSA library at
// every step of OpenAL's search for a card, OpenAL itself when that search fails. The client gives
// itself the missing folder and keeps the sound libraries quiet; what is left to know is said in
// one line of its own.
#include <string>

namespace zjh {

// Whether the folder is one Qt takes as the runtime folder without a word: a folder (not a link)
// of this user's, which only this user may enter (mode 0700).
bool RuntimeDirUsable(const std::string& dir);

// Where XDG_RUNTIME_DIR is unset or not usable, makes a private runtime folder under the
// temporary folder (TMPDIR, else /tmp) and points XDG_RUNTIME_DIR at it. Returns the folder now in
// use; empty when none could be made, and then Qt warns as before.
std::string EnsureRuntimeDir();

// The line the client prints once when OpenAL finds no sound card to play on.
inline constexpr const char* kNoSoundDeviceLine =
    "zjh-client: no sound device is available; the table plays silently\n";

// Stops the ALSA library and OpenAL from printing their errors, and prints kNoSoundDeviceLine
// instead, once, when the search for a card fails on a machine without one. Must run before the
// first OpenAL call: OpenAL reads its settings then.
void QuietSoundErrors();

// Both of the above. Call first thing in main, while the process has a single thread: it sets
// environment variables.
void QuietStart();

} // namespace zjh
