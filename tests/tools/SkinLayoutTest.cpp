// The three skin layouts of the installation: every formula evaluates at the window sizes the
// table takes, the files they name exist and fit the controls, nothing the seats or chips place
// has a section, and the controls and sprites they place stay inside the window and off each
// other and off the seats' cards, heads, marks and countdowns.
#include "AppDir.h"
#include "platform/gui/Picture.h"
#include "skin/TsGdiFunc.h"
#include "table/SeatGeometry.h"
#include "util/Teval.h"

#include <QFile>
#include <QRect>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace zjh {
namespace {

using test::AppPath;
using test::ReadAppIni;

const QSize kSizes[] = {{1023, 670}, {950, 600}, {790, 600}};
const char* const kLayouts[] = {"zjh/skin/form_main.ini", "tvskin/rv_form.ini", "tvskin/rv_video.ini"};

// The skin engine's rule: W and H become the window's size, the formula is evaluated and rounded
// with halves to even. Returns false on a syntax error (which the engine would turn into a silent
// 0); an arithmetic fault throws.
bool Evaluate(const std::string& text, QSize size, int& value) {
    std::string formula;
    for (const char c : text) {
        if (c == 'W' || c == 'w')
            formula += std::to_string(size.width());
        else if (c == 'H' || c == 'h')
            formula += std::to_string(size.height());
        else
            formula += c;
    }
    double result = 0;
    if (!CalculateFormula(formula, result)) return false;
    value = static_cast<int>(std::nearbyint(result));
    return true;
}

std::vector<std::string> Sections(const TsIni& ini) {
    std::vector<std::string> names;
    for (const std::string& line : ini.Lines())
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            names.push_back(line.substr(1, line.size() - 2));
    return names;
}

struct Placed {
    int left = 0, top = 0, width = 0, height = 0;
};

Placed Place(const TsIni& ini, const std::string& section, QSize size) {
    Placed p;
    int* fields[] = {&p.left, &p.top, &p.width, &p.height};
    const char* keys[] = {"Left", "Top", "Width", "Height"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Evaluate(ini.ReadString(section, keys[i], ""), size, *fields[i]))
            << section << "." << keys[i] << " at " << size.width() << " x " << size.height();
    return p;
}

TEST(SkinLayout, EveryFormulaEvaluatesAtEveryWindowSize) {
    for (const char* layout : kLayouts) {
        const TsIni ini = ReadAppIni(layout);
        const std::vector<std::string> sections = Sections(ini);
        ASSERT_GT(sections.size(), 3U) << layout;
        for (const QSize size : kSizes)
            for (const std::string& section : sections) {
                if (section == "Form") continue;
                SCOPED_TRACE(std::string(layout) + " [" + section + "]");
                EXPECT_NO_THROW(Place(ini, section, size));
            }
    }
}

// Background, mask and button strips exist beside the layout; a strip's frame has the size the
// layout gives its button, so the button keeps one size whichever sets it last.
TEST(SkinLayout, NamedFilesExistAndButtonStripsFitTheirButtons) {
    for (const char* layout : kLayouts) {
        const QString folder = QString(layout).section('/', 0, -2) + '/';
        const TsIni ini = ReadAppIni(layout);
        for (const char* key : {"backbmp", "maskbmp"}) {
            const std::string file = ini.ReadString("Form", key, "");
            EXPECT_FALSE(file.empty()) << layout << " " << key;
            EXPECT_TRUE(QFile::exists(AppPath(folder + QString::fromStdString(file))))
                << layout << " " << file;
        }
        EXPECT_NE(ini.ReadRect("Form", "R1"), TsRect{}) << layout;
        for (const std::string& section : Sections(ini)) {
            const std::string strip = ini.ReadString(section, "SkinFile", "");
            if (strip.empty()) continue;
            const QImage image = LoadPicture(AppPath(folder + QString::fromStdString(strip)));
            ASSERT_FALSE(image.isNull()) << layout << " [" << section << "] " << strip;
            const Placed p = Place(ini, section, {1023, 670});
            EXPECT_EQ(image.width() % 5, 0) << strip;
            EXPECT_EQ(QSize(image.width() / 5, image.height()), QSize(p.width, p.height))
                << layout << " [" << section << "]";
        }
    }
}

// The room panel and its video windows keep their background's size. A skinned background shows
// only its corner pieces and the strips between them, the rest taking the centre pixel's colour,
// so at that size the pieces must show the whole picture.
TEST(SkinLayout, FixedSizeWindowsShowTheirWholeBackground) {
    for (const char* layout : {"tvskin/rv_form.ini", "tvskin/rv_video.ini"}) {
        const TsIni ini = ReadAppIni(layout);
        const QImage back =
            LoadPicture(AppPath(QString(layout).section('/', 0, -2) + '/' +
                                QString::fromStdString(ini.ReadString("Form", "backbmp", ""))));
        ASSERT_FALSE(back.isNull()) << layout;
        QImage shown(back.size(), QImage::Format_ARGB32_Premultiplied);
        TsGdiFunc::StretchByCorners(back, shown, ini.ReadRect("Form", "R1"), ini.ReadRect("Form", "R2"),
                                    ini.ReadRect("Form", "R3"), ini.ReadRect("Form", "R4"));
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), back.convertToFormat(QImage::Format_RGB32))
            << layout << ": part of the background is lost";
    }
}

TEST(SkinLayout, SeatsAndChipsOwnTheirPlaces) {
    const TsIni ini = ReadAppIni("zjh/skin/form_main.ini");
    for (const std::string& section : Sections(ini)) {
        EXPECT_NE(section.rfind("_name", 0), 0U) << section;
        for (int k = 0; k < 6; ++k)
            EXPECT_NE(section, "_F" + std::to_string(k));
        for (int k = 0; k < 3; ++k)
            EXPECT_NE(section, "Pk" + std::to_string(k));
    }
    // The background gives the window its default size.
    EXPECT_EQ(LoadPicture(AppPath("zjh/skin/main_back.bmp")).size(), QSize(1023, 670));
}

QRect ToRect(const Placed& p) {
    return QRect(p.left, p.top, p.width, p.height);
}

void ExpectApart(const std::map<std::string, QRect>& rects, const std::string& where) {
    for (auto a = rects.begin(); a != rects.end(); ++a)
        for (auto b = std::next(a); b != rects.end(); ++b)
            EXPECT_FALSE(a->second.intersects(b->second)) << a->first << " overlaps " << b->first << where;
}

// The windowed controls of each layout lie inside their window and apart from each other; the
// table window's stay off the right-hand column and the room panel, which fills it at (815, 26).
TEST(SkinLayout, WindowedControlsStayApartInsideTheirWindows) {
    const QRect panel(815, 26, 202, 639);
    const QSize roomPanel = LoadPicture(AppPath("tvskin/rv_back.bmp")).size();
    const QSize video = LoadPicture(AppPath("tvskin/rv_video_back.bmp")).size();
    EXPECT_TRUE(QRect(QPoint(815, 26), roomPanel).isValid());
    EXPECT_LE(815 + roomPanel.width(), 1023 - 6) << "the room panel leaves the right-hand column";
    EXPECT_LE(26 + roomPanel.height(), 670 - 5);
    const struct {
        const char* layout;
        std::vector<QSize> sizes;
    } cases[] = {{"zjh/skin/form_main.ini", {std::begin(kSizes), std::end(kSizes)}},
                 {"tvskin/rv_form.ini", {roomPanel}},
                 {"tvskin/rv_video.ini", {video}}};
    for (const auto& c : cases) {
        const TsIni ini = ReadAppIni(c.layout);
        for (const QSize size : c.sizes) {
            const std::string where = std::string(" in ") + c.layout + " at " + std::to_string(size.width()) +
                                      " x " + std::to_string(size.height());
            std::map<std::string, QRect> rects;
            for (const std::string& section : Sections(ini)) {
                // Windowed controls are the edits, lists, buttons, browsers, panels and the video.
                static const char* const kPrefixes[] = {"B_", "E_", "C_", "Web_", "pnl_", "img_Video"};
                bool windowed = false;
                for (const char* prefix : kPrefixes)
                    windowed = windowed || section.rfind(prefix, 0) == 0;
                if (!windowed) continue;
                const QRect r = ToRect(Place(ini, section, size));
                EXPECT_TRUE(QRect(QPoint(), size).contains(r)) << section << " leaves the window" << where;
                if (std::string(c.layout) == "zjh/skin/form_main.ini" && size == QSize(1023, 670)) {
                    EXPECT_FALSE(r.intersects(panel)) << section << " lies under the room panel";
                    EXPECT_TRUE(r.right() < 810 || r.bottom() < 26)
                        << section << " lies in the right-hand column";
                }
                rects[section] = r;
            }
            EXPECT_GE(rects.size(), 3U) << where;
            ExpectApart(rects, where);
        }
    }
}

// Where the seats put their cards, heads, marks and countdowns, in the layer manager's pixels, for
// a table area of tw x th (the seat anchors of the table window).
std::map<std::string, QRect> SeatSprites(int tw, int th) {
    const QSize mark = LoadPicture(AppPath("zjh/skin/I_Ready.bmp")).size();
    const QSize countdown = LoadPicture(AppPath("zjh/skin/timer.bmp")).size();
    std::map<std::string, QRect> rects;
    for (int k = 0; k < 6; ++k) {
        const TSeatPlaces p = SeatPlaces(k, SeatAnchor(k, tw, th));
        const auto at = [](TTablePoint point) { return QPoint(point.X, point.Y); };
        const std::string seat = "seat " + std::to_string(k) + " ";
        rects[seat + "cards"] = QRect(at(p.Cards[0]), at(p.Cards[2]) + QPoint(70, 95));
        rects[seat + "mark"] = QRect(at(p.Marks), mark);
        rects[seat + "countdown"] = QRect(at(p.CountdownBack), countdown);
        rects[seat + "head"] = QRect(at(p.Head), QSize(16, 16));
    }
    return rects;
}

// The picture (and frame count) behind each sprite section; the other sprite sections are labels.
const std::map<std::string, std::pair<const char*, int>> kSpritePictures = {
    {"Top1", {"top1.bmp", 1}},       {"top2", {"top2.bmp", 1}},       {"b_help", {"b_help.bmp", 3}},
    {"b_ready", {"start.bmp", 3}},   {"_b_Gen", {"genzhu.bmp", 3}},   {"_b_kanpai", {"kanpai.bmp", 3}},
    {"_b_qipai", {"qipai.bmp", 3}},  {"chipdec", {"ChipDec.bmp", 4}}, {"chipinc", {"ChipInc.bmp", 4}},
    {"chipmin", {"ChipMin.bmp", 4}}, {"chipmax", {"ChipMax.bmp", 4}}, {"bipai0", {"bipai.bmp", 3}},
    {"bipai1", {"bipai.bmp", 3}},    {"bipai2", {"bipai.bmp", 3}},    {"bipai3", {"bipai.bmp", 3}},
    {"bipai4", {"bipai.bmp", 3}},
};
// Sprites drawn on a picture on purpose: the limit amounts sit in the boxes of Top1, the bet
// controls and the comparison results on the bet panel top2.
const std::map<std::string, std::string> kOnPicture = {
    {"_mingzhu", "Top1"},    {"_Anzhu", "Top1"},      {"_OnezhuMax", "Top1"},  {"_PersonalMax", "Top1"},
    {"ResultLine1", "top2"}, {"ResultLine2", "top2"}, {"ResultLine3", "top2"}, {"LblMyChiped", "top2"},
    {"LblChipping", "top2"}, {"chipmin", "top2"},     {"chipdec", "top2"},     {"chipinc", "top2"},
    {"chipmax", "top2"},     {"_b_Gen", "top2"},      {"_b_kanpai", "top2"},   {"_b_qipai", "top2"},
};

// The table's sprites lie inside the table area, apart from each other and from every seat's
// sprites; the table's windowed controls stay off the seats too.
TEST(SkinLayout, TableSpritesKeepOffEachOtherAndTheSeats) {
    const TsIni ini = ReadAppIni("zjh/skin/form_main.ini");
    for (const QSize size : kSizes) {
        const std::string where =
            " at " + std::to_string(size.width()) + " x " + std::to_string(size.height());
        const int tw = size.width() >= 950 ? size.width() - 215 : size.width() - 5, th = size.height() - 30;
        std::map<std::string, QRect> sprites, onPictures;
        for (const std::string& section : Sections(ini)) {
            if (section == "Form" || section.rfind("B_", 0) == 0 || section.rfind("E_", 0) == 0 ||
                section.rfind("C_", 0) == 0 || section.rfind("Web_", 0) == 0)
                continue;
            const Placed p = Place(ini, section, size);
            QRect r;
            if (const auto it = kSpritePictures.find(section); it != kSpritePictures.end()) {
                const QImage image = LoadPicture(AppPath(QStringLiteral("zjh/skin/") + it->second.first));
                ASSERT_FALSE(image.isNull()) << it->second.first;
                r = QRect(p.left, p.top, image.width() / it->second.second, image.height());
            } else {
                r = QRect(QPoint(p.left, p.top), QPoint(p.width - 1, p.height - 1));
                EXPECT_TRUE(r.isValid()) << section << " is a label without a box" << where;
            }
            EXPECT_TRUE(QRect(0, 0, tw, th).contains(r)) << section << " leaves the table" << where;
            if (const auto on = kOnPicture.find(section); on != kOnPicture.end()) {
                EXPECT_TRUE(sprites.count(on->second) && sprites[on->second].contains(r))
                    << section << " leaves " << on->second << where;
                onPictures[section] = r;
            } else {
                sprites[section] = r;
            }
        }
        ExpectApart(sprites, where);
        ExpectApart(onPictures, where);
        const std::map<std::string, QRect> seats = SeatSprites(tw, th);
        for (const auto& [name, rect] : sprites)
            for (const auto& [seat, seatRect] : seats)
                EXPECT_FALSE(rect.intersects(seatRect)) << name << " overlaps " << seat << where;
        // Windowed controls in window pixels; the layer manager starts 26 rows down.
        for (const std::string& section : Sections(ini)) {
            if (!(section.rfind("E_", 0) == 0 || section.rfind("C_", 0) == 0 ||
                  section.rfind("Web_", 0) == 0 ||
                  (section.rfind("B_", 0) == 0 && section != "B_Min" && section != "B_Close")))
                continue;
            const QRect r = ToRect(Place(ini, section, size)).translated(0, -26);
            for (const auto& [seat, seatRect] : seats)
                EXPECT_FALSE(r.intersects(seatRect)) << section << " overlaps " << seat << where;
            for (const auto& [name, rect] : sprites)
                EXPECT_FALSE(r.intersects(rect)) << section << " overlaps " << name << where;
        }
    }
}

} // namespace
} // namespace zjh
