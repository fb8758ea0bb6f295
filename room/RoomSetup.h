#pragma once
// Where the room panel and its receive windows find their files and their engine. The defaults are
// the installed program's (with live voice); tests point them at fixtures and a recording engine.
#include "platform/av/IZelAvEngine.h"
#include "platform/av/SilentAvEngine.h"
#include "room/RoomTimings.h"
#include "util/TsFunction.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QWidget;

namespace zjh {

struct RoomSetup {
    // The executable's folder with a trailing "/": tvskin/, Gift/, pic/ and the gift player.
    QString appDir = TsFunction::AppPath();
    // The receive windows' idle picture; relative to the current directory, as the table's skin.
    QString idleVideoPicture = QStringLiteral("zjh/skin/img_vadio.bmp");
    // The gift animation player; empty: "tovanixflash.exe" in appDir.
    QString giftPlayer;
    // Null: the room panel makes its own live voice engine (the silent one where the machine has
    // no sound at all), and a receive window made without a panel uses the silent one. Tests pass
    // their own, or the silent one. Must outlive the panel.
    IZelAvEngine* engine = nullptr;
    // Makes the empty-line notice as a hidden child of the given window (the table window, which
    // brings its own picture); null: no notice shows.
    std::function<std::unique_ptr<QWidget>(QWidget* parent)> makeNotice;
    // The room keep-alive's period; tests shorten it.
    std::chrono::milliseconds keepAlivePeriod = room_timing::kKeepAlive;
    // Shows a refusal to the player; null: a modal message box.
    std::function<void(const QString& text)> showMessage;

    IZelAvEngine& Engine() const { return engine ? *engine : SilentAvEngine::Instance(); }
    QString GiftPlayer() const {
        return giftPlayer.isEmpty() ? appDir + QStringLiteral("tovanixflash.exe") : giftPlayer;
    }
};

} // namespace zjh
