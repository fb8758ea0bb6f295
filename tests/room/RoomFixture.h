#pragma once
// A small installation for the room tests: the receive window's and the panel's skins in tvskin/,
// written into a temporary folder, so the tests never depend on the default installation.
#include "platform/gui/Picture.h"
#include "tests/platform/gui/SolidPicture.h"
#include "util/Gbk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>

namespace zjh::testing {

class RoomFixture {
public:
    static inline const QColor kMeterBack{0, 0, 255};
    static inline const QColor kMeterFull{0, 255, 0};

    RoomFixture() { QDir().mkpath(App() + "tvskin"); }

    // The executable's folder of the fixture, with a trailing "/".
    QString App() const { return dir.path() + "/"; }

    void WriteFile(const QString& name, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(App() + name).path());
        QFile f(App() + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    void WritePicture(const QString& name, const QImage& image) const {
        QDir().mkpath(QFileInfo(App() + name).path());
        SavePictureOrFail(image, App() + name);
    }

    // rv_video.ini with a 209 x 208 background, a 63 x 8 meter pair, and B_Mic and the video
    // picture placed by the layout.
    void WriteVideoSkin() const {
        WritePicture("tvskin/rv_back.bmp", SolidPicture(209, 208, QColor(40, 40, 40)));
        WritePicture("tvskin/img_volume.bmp", SolidPicture(63, 8, kMeterFull));
        WritePicture("tvskin/img_volume_bg.bmp", SolidPicture(63, 8, kMeterBack));
        WriteFile("tvskin/rv_video.ini", "[Form]\nbackbmp=rv_back.bmp\n"
                                         "[B_Mic]\nLeft=W-30\nTop=168\nWidth=16\nHeight=16\n"
                                         "[img_Video]\nLeft=9\nTop=20\nWidth=176\nHeight=144\n");
    }

    // rv_form.ini: a 202 x 639 background, a button strip for the skinned buttons, and the places
    // of the panel's windowed controls.
    void WritePanelSkin() const {
        WritePicture("tvskin/back.bmp", SolidPicture(202, 639, QColor(230, 220, 200)));
        QImage strip(5 * 46, 22, QImage::Format_RGB32);
        strip.fill(QColor(120, 60, 20));
        for (int y = 0; y < 22; ++y)
            for (int x = 4 * 46; x < 5 * 46; ++x)
                strip.setPixel(x, y, qRgb(0, 0, 0)); // the mask frame: all inside
        WritePicture("tvskin/btn.bmp", strip);
        struct Place {
            const char* name;
            const char* caption;
            int left, top, width, height;
        };
        const Place places[] = {
            {"pnl_V1", nullptr, 4, 4, 194, 188},    {"pnl_V2", nullptr, 4, 194, 194, 188},
            {"B_UpMic", "上麦", 6, 386, 46, 22},    {"B_DownMic", "下麦", 54, 386, 46, 22},
            {"C_Give_T", nullptr, 6, 411, 122, 22}, {"Web_GiftMessage", nullptr, 4, 506, 194, 77},
            {"E_Input", nullptr, 4, 586, 142, 22},  {"B_ChatSend", "发送", 150, 586, 46, 22},
        };
        std::string ini = "[Form]\nbackbmp=back.bmp\n";
        for (const Place& p : places) {
            ini += std::string("[") + p.name + "]\n";
            if (p.caption) ini += "SkinFile=btn.bmp\nCaption=" + toGbk(QString::fromUtf8(p.caption)) + "\n";
            ini += "Left=" + std::to_string(p.left) + "\nTop=" + std::to_string(p.top) +
                   "\nWidth=" + std::to_string(p.width) + "\nHeight=" + std::to_string(p.height) + "\n";
        }
        WriteFile("tvskin/rv_form.ini", QByteArray::fromStdString(ini));
    }

    QTemporaryDir dir;

private:
    static void SavePictureOrFail(const QImage& image, const QString& file) {
        if (!SaveBmp(image, file)) throw std::runtime_error("fixture picture not written");
    }
};

} // namespace zjh::testing
