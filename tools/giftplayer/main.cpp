// The gift animation player the room panel starts for every gift:
//
//   tovanixflash.exe PATH-OF-Gift/<id>.swf
//
// Plays the gift's animation in a frameless, transparent, always-on-top window centred on the
// screen for about three seconds and exits 0. A wrong argument count or a missing, unreadable or
// damaged file gives one line on stderr, no window, and a non-zero exit at once.
#include "GiftAnimation.h"
#include "GiftWindow.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {
constexpr int kShowMs = 3000;
} // namespace

int main(int argc, char** argv) {
    // Checked before Qt starts, so that a bad call never needs a display.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tovanixflash.exe Gift/<id>.swf\n");
        return 2;
    }
    // The file is read before the application starts, so that a bad file opens no display either.
    zjh::giftplayer::GiftAnimation animation =
        zjh::giftplayer::GiftAnimation::Load(QString::fromLocal8Bit(argv[1]));
    if (!animation.error.isEmpty()) {
        std::fprintf(stderr, "tovanixflash.exe: %s: %s\n", argv[1], qPrintable(animation.error));
        return 1;
    }
    QApplication app(argc, argv);
    zjh::giftplayer::GiftWindow window(std::move(animation));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), window.size());
        place.moveCenter(screen->availableGeometry().center());
        window.move(place.topLeft());
    }
    window.show();
    QTimer::singleShot(kShowMs, &app, &QApplication::quit);
    return app.exec();
}
