#include "app/StartupPictures.h"

#include "room/RoomSetup.h"
#include "skin/TsSkin.h"
#include "table/THeadImgMng.h"
#include "util/Gbk.h"
#include "util/TsIni.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <exception>
#include <strings.h>

namespace zjh {
namespace {

using Requests = std::vector<PicturePreload::Request>;

void add(Requests& out, const QString& file, PictureRead how = PictureRead::Picture) {
    const auto same = [&](const PicturePreload::Request& r) { return r.file == file && r.read == how; };
    if (std::none_of(out.begin(), out.end(), same)) out.push_back({file, how});
}

// The background, the shape mask and the button strips a skin file names. A button strip is read
// twice: its frames as a picture, its mask frame by colour alone.
void addSkin(Requests& out, const QString& dir, const char* iniName) {
    try {
        TsIni ini;
        ini.LoadFromFile(QFile::encodeName(dir + iniName).toStdString());
        const auto [back, mask] = TsSkin::FormPicturesOf(ini);
        if (!back.isEmpty()) add(out, dir + back);
        if (!mask.isEmpty()) add(out, dir + mask, PictureRead::Shape);
        for (const std::string& line : ini.Lines()) {
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key(TrimBlanks(std::string_view(line).substr(0, eq)));
            if (::strcasecmp(key.c_str(), "SkinFile") != 0) continue;
            const QString strip = fromGbk(TrimBlanks(std::string_view(line).substr(eq + 1)));
            if (strip.isEmpty()) continue;
            add(out, dir + strip);
            add(out, dir + strip, PictureRead::Colours);
        }
    } catch (const std::exception&) {
        // The window meets the unreadable skin itself and says so.
    }
}

// The numbered face files, in number order, as the head images read them.
void addFaces(Requests& out, const QString& faceDir) {
    std::vector<int> numbers;
    for (const QString& name : QDir(faceDir).entryList({QStringLiteral("*.png")}, QDir::Files)) {
        bool ok = false;
        const int n = name.chopped(4).toInt(&ok);
        if (ok && n >= 0 && n <= THeadImgMng::kMaxFaceNumber && name == QString::number(n) + ".png")
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    for (const int n : numbers)
        add(out, faceDir + QString::number(n) + QStringLiteral(".png"));
}

} // namespace

std::vector<PicturePreload::Request> StartupPictures(const QString& appDir) {
    Requests pictures;
    const QString skin = appDir + "zjh/skin/";
    addSkin(pictures, skin, "form_main.ini");
    // The card and chip sheets, then the sprites, the seats and the result panel.
    for (const char* name : {"poker.bmp",
                             "jel_jetton.bmp",
                             "back_pic.bmp",
                             "center_pic.bmp",
                             "Right_Top_Line.bmp",
                             "Right_Video_Back.bmp",
                             "Right_Video_Control_Back.bmp",
                             "Right_SendChat_Center.bmp",
                             "Right_Bottom_Line.bmp",
                             "genzhu.bmp",
                             "kanpai.bmp",
                             "qipai.bmp",
                             "b_help.bmp",
                             "top1.bmp",
                             "top2.bmp",
                             "bipai.bmp",
                             "ChipDec.bmp",
                             "ChipInc.bmp",
                             "ChipMin.bmp",
                             "ChipMax.bmp",
                             "start.bmp"})
        add(pictures, skin + name);
    add(pictures, appDir + "zjh/anim/a1.bmp");
    for (const char* name : {"end.bmp", "Ok.bmp", "I_Ready.bmp", "gl_gengzhu.bmp", "timer.bmp", "num.bmp"})
        add(pictures, skin + name);
    addFaces(pictures, THeadImgMng::kDefaultFaceDir);
    // The room panel and its video window.
    const QString room = appDir + "tvskin/";
    addSkin(pictures, room, "rv_form.ini");
    addSkin(pictures, room, "rv_video.ini");
    for (const char* name : {"img_volume.bmp", "img_volume_bg.bmp"})
        add(pictures, room + name);
    add(pictures, RoomSetup{}.idleVideoPicture);
    return pictures;
}

} // namespace zjh
