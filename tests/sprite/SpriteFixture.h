#pragma once
// Shared set-up of the sprite tests: a manager with a clock the test drives, picture strips
// written into a temporary folder, and a probe sprite that logs every hook the manager calls.
#include "platform/gui/Picture.h"
#include "sprite/TD2_Base.h"
#include "sprite/TD2_Manager.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zjh::test {

// A strip of `frames` frames of w x h; frame i is filled with colours[i] (the last colour repeats).
inline QImage Strip(int frames, int w, int h, const std::vector<QRgb>& colours) {
    QImage img(frames * w, h, QImage::Format_ARGB32);
    for (int i = 0; i < frames; ++i) {
        const QRgb c = colours[std::min<std::size_t>(static_cast<std::size_t>(i), colours.size() - 1)];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(i * w + x, y, c);
    }
    return img;
}

// Logs the hooks of one sprite as "<name>:<hook>" into a shared list.
class Probe final : public TD2_Base {
public:
    Probe(TD2_Layers& layers, std::vector<std::string>& log, std::string name)
        : TD2_Base(layers), log_(log), name_(std::move(name)) {}
    void MouseDown(TMouseButton b, TShiftState, int, int) override {
        log_.push_back(name_ + ":down" + std::to_string(static_cast<int>(b)));
    }
    void MouseUp(TMouseButton, TShiftState, int, int) override { log_.push_back(name_ + ":up"); }
    void MouseMove(TShiftState, int, int) override { log_.push_back(name_ + ":move"); }
    void MouseEnter() override {
        TD2_Base::MouseEnter();
        log_.push_back(name_ + ":enter");
    }
    void MouseLeave() override {
        TD2_Base::MouseLeave();
        log_.push_back(name_ + ":leave");
    }
    void Tick() override { log_.push_back(name_ + ":tick@" + std::to_string(Layers().Now())); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// A manager whose window moves are counted instead of performed, and whose paints are counted.
class TestManager final : public TD2_Manager {
public:
    std::vector<std::string>* log = nullptr;
    int windowMoves = 0;
    int paints = 0;

protected:
    void StartWindowMove() override {
        ++windowMoves;
        if (log) log->push_back("window-move");
    }
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        TD2_Manager::paintEvent(event);
    }
};

class SpriteTest : public ::testing::Test {
protected:
    SpriteTest() {
        manager.resize(400, 300);
        manager.SetColor(Qt::black);
        manager.Layers().SetClock([this] { return now; });
        manager.log = &log;
    }

    QString Write(const char* name, const QImage& img) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(SaveBmp(img, path));
        return path;
    }

    TD2_Layers& layers() { return manager.Layers(); }

    // Synthetic events straight into the routing.
    void Press(int x, int y, TMouseButton b = TMouseButton::Left) { manager.DoMouseDown(b, {}, x, y); }
    void Move(int x, int y) { manager.DoMouseMove({}, x, y); }
    void Release(int x, int y, TMouseButton b = TMouseButton::Left) { manager.DoMouseUp(b, {}, x, y); }

    QRgb Pixel(int x, int y) { return manager.Buffer().pixel(x, y); }

    std::uint32_t now = 0; // no animation step happens until a test moves the clock
    std::vector<std::string> log;
    QTemporaryDir dir;
    TestManager manager;
};

} // namespace zjh::test
