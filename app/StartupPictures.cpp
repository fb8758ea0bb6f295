#include "app/StartupPictures.h"

#include "skin/TsSkin.h"
#include "util/TsIni.h"

#include <QFile>
#include <exception>

namespace zjh {
namespace {

// The background and the shape mask a skin file names.
void addSkin(std::vector<PicturePreload::Request>& out, const QString& dir, const char* iniName) {
    try {
        TsIni ini;
        ini.LoadFromFile(QFile::encodeName(dir + iniName).toStdString());
        const auto [back, mask] = TsSkin::FormPicturesOf(ini);
        if (!back.isEmpty()) out.push_back({dir + back, PictureRead::Picture});
        if (!mask.isEmpty()) out.push_back({dir + mask, PictureRead::Shape});
    } catch (const std::exception&) {
        // The window meets the unreadable skin itself and says so.
    }
}

} // namespace

std::vector<PicturePreload::Request> StartupPictures(const QString& appDir) {
    std::vector<PicturePreload::Request> pictures;
    const QString skin = appDir + "zjh/skin/";
    addSkin(pictures, skin, "form_main.ini");
    for (const char* name : {"poker.bmp", "jel_jetton.bmp", "center_pic.bmp", "Right_Video_Back.bmp",
                             "Right_Video_Control_Back.bmp", "end.bmp"})
        pictures.push_back({skin + name, PictureRead::Picture});
    pictures.push_back({appDir + "zjh/anim/a1.bmp", PictureRead::Picture});
    addSkin(pictures, appDir + "tvskin/", "rv_form.ini");
    addSkin(pictures, appDir + "tvskin/", "rv_video.ini");
    return pictures;
}

} // namespace zjh
