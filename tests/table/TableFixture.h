#pragma once
// A small table for the seat and panel tests: fixture pictures in a temporary folder (skin,
// marks, card sheet, faces), the shared objects a seat needs, a layer manager on the offscreen
// platform and timers on a clock the test moves.
#include "ManualTimers.h"
#include "platform/gui/Picture.h"
#include "sprite/TD2_Manager.h"
#include "table/TCardMng.h"
#include "table/THeadImgMng.h"
#include "table/TZjhCommon.h"
#include "table/TZjhUser.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace zjh::test {

inline QImage Filled(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A card sheet whose cell (column, row) is filled with CardColour(column, row).
inline QRgb CardColour(int column, int row) {
    return qRgb(10 + column * 15, 20 + row * 40, 200);
}
inline QImage CardSheet() {
    QImage sheet(994, 384, QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, CardColour(x / 71, y / 96));
    return sheet;
}

// Ten digit cells of 20 x 24, digit d filled with DigitColour(d).
inline QRgb DigitColour(int d) {
    return qRgb(100 + d * 10, 0, 0);
}
inline QImage DigitStrip() {
    QImage strip(200, 24, QImage::Format_RGB32);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 24; ++y)
            strip.setPixel(x, y, DigitColour(x / 20));
    return strip;
}

inline constexpr QRgb kReady = qRgb(0, 200, 0), kFollow = qRgb(0, 0, 200), kTimer = qRgb(90, 90, 90),
                      kLost = qRgb(220, 0, 0), kLooked = qRgb(230, 230, 0);

class TableFixture : public ::testing::Test {
protected:
    TableFixture() {
        QDir(dir.path()).mkpath("skin");
        QDir(dir.path()).mkpath("marks");
        QDir(dir.path()).mkpath("face");
        Save("skin/I_Ready.bmp", Filled(60, 30, kReady));
        Save("skin/gl_gengzhu.bmp", Filled(66, 34, kFollow));
        Save("skin/timer.bmp", Filled(50, 60, kTimer));
        Save("skin/num.bmp", DigitStrip());
        Save("marks/gl_lost.bmp", Filled(66, 34, kLost));
        Save("marks/gl_mingpai.bmp", Filled(66, 34, kLooked));
        Save("poker.bmp", CardSheet());
        QImage face = Filled(16, 16, qRgb(255, 255, 255));
        face.setPixel(8, 8, qRgb(1, 2, 3));
        face.save(dir.filePath("face/0.png"));

        std::ofstream(dir.filePath("rank.ini").toStdString()) << "n=2\nnovice=0\nrich=10000\n";
        common = std::make_unique<TZjhCommon>("", dir.filePath("rank.ini").toStdString());
        cards = std::make_unique<TCardMng>(dir.filePath("poker.bmp"));
        heads = std::make_unique<THeadImgMng>(dir.path() + "/face/");
        manager.resize(808, 640);
    }

    void Save(const char* name, const QImage& img) { ASSERT_TRUE(SaveBmp(img, dir.filePath(name))); }

    TSeatContext Context() {
        return {*cards, *heads, *common, timers, dir.path() + "/skin/", dir.path() + "/marks/"};
    }

    std::unique_ptr<TZjhUser> NewSeat(int index) {
        auto seat = std::make_unique<TZjhUser>(manager.Layers(), Context());
        seat->SetSeatIndex(index);
        seat->SetShown(false);
        seat->SetCardsVisible(false);
        return seat;
    }

    QTemporaryDir dir;
    ManualTimers timers;
    std::unique_ptr<TZjhCommon> common;
    std::unique_ptr<TCardMng> cards;
    std::unique_ptr<THeadImgMng> heads;
    TD2_Manager manager;
};

} // namespace zjh::test
