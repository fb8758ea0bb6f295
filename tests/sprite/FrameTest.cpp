// Repainting the window at most once per screen refresh: changes made between two frames are
// painted together, as the sprites stand at the paint, and a still table asks for no paint at all.
#include "SpriteFixture.h"
#include "sprite/TD2_Image.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace zjh::test {
namespace {

class FrameTest : public SpriteTest {
protected:
    FrameTest() {
        manager.SetColor(QColor(0, 0, 90));
        auto* tile = layers().Add<TD2_Image>();
        tile->SetBitmap(Strip(1, 200, 100, {qRgb(10, 10, 10)}));
        tile->PlaceAt({50, 50, 0, 0});
        chip = layers().Add<TD2_Image>();
        chip->SetBitmap(Strip(1, 10, 10, {qRgb(250, 250, 0)}));
        chip->PlaceAt({60, 60, 0, 0});
    }

    void ShowAndSettle() {
        manager.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
        Settle();
    }
    // Waits until nothing is left to paint.
    void Settle() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.FramePending(); }, 2000));
        QCoreApplication::processEvents();
    }
    QImage Shown() {
        return manager.screen()->grabWindow(manager.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The whole table composed afresh from the sprites as they are now.
    QImage Afresh() {
        manager.InvalidateAll();
        return manager.Buffer().convertToFormat(QImage::Format_RGB32);
    }

    TD2_Image* chip = nullptr;
};

TEST_F(FrameTest, ChangesBetweenTwoFramesArePaintedOnceAsTheyStandAtThePaint) {
    ShowAndSettle();
    const int before = manager.paints;
    for (int x = 70; x <= 150; x += 20)
        chip->PlaceAt({static_cast<float>(x), 60, 0, 0});
    chip->SetVisible(false);
    chip->SetVisible(true);
    EXPECT_TRUE(manager.FramePending());
    Settle();
    EXPECT_EQ(manager.paints, before + 1);
    // The chip shows only where it ended, with no trail at the places it passed.
    EXPECT_EQ(Shown(), Afresh());
    EXPECT_EQ(Shown().pixel(155, 65), qRgb(250, 250, 0));
}

TEST_F(FrameTest, ASpriteMovingEveryFewMsIsPaintedAtMostOncePerFrameAndStopsAtItsLastPlace) {
    ShowAndSettle();
    const int frame = manager.FrameInterval();
    ASSERT_GE(frame, 1);
    const int before = manager.paints;
    QElapsedTimer clock;
    clock.start();
    QTimer mover;
    mover.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    int steps = 0;
    QObject::connect(&mover, &QTimer::timeout, [&] {
        chip->PlaceAt({static_cast<float>(60 + steps), 60, 0, 0});
        if (++steps == 100) loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    mover.start(2);
    loop.exec();
    mover.stop();
    ASSERT_EQ(steps, 100);
    Settle();
    const qint64 elapsed = clock.elapsed();
    const int paints = manager.paints - before;
    EXPECT_LE(paints, elapsed / frame + 2) << "in " << elapsed << " ms at " << frame << " ms a frame";
    EXPECT_GE(paints, 2) << "the move is shown while it goes, not only at its end";
    EXPECT_EQ(Shown(), Afresh());

    // Nothing moves: no timer runs and nothing more is painted.
    Settle();
    const int still = manager.paints;
    EXPECT_FALSE(manager.FramePending());
    QTest::qWait(3 * frame);
    EXPECT_EQ(manager.paints, still);
}

TEST_F(FrameTest, TheFrameIsOneRefreshOfTheScreen) {
    const qreal hz = manager.screen()->refreshRate();
    if (hz >= 20 && hz <= 1000)
        EXPECT_EQ(manager.FrameInterval(), static_cast<int>(std::ceil(1000 / hz)));
    else
        EXPECT_EQ(manager.FrameInterval(), 17);
}

} // namespace
} // namespace zjh::test
