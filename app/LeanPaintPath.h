#pragma once
// Qt's defaults on X11 cost the table a round trip to the X server on every paint: with shared
// memory the picture may not be written again until the server has read it, so each paint waits
// for the server's answer (and wakes Qt's event reader for it). The table paints small pieces up to
// fifty times a second while cards and chips fly; sending those pieces in the request itself costs
// less than the wait. The plain event loop likewise costs less per wake-up than the GLib one, and
// nothing in the client needs GLib's.
namespace zjh {

// Chooses the cheaper paint path and event loop, unless the player's environment already says
// otherwise or ZJH_QT_DEFAULTS is set (which keeps Qt's own choices, shared memory included, for
// a display that shows much video or for measuring). Call before QApplication exists, while the
// process has a single thread: it sets environment variables.
void PreferLeanPaintPath();

} // namespace zjh
