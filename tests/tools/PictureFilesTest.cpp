// Every picture of the default installation: present, in the format its loader reads, of the size,
// frame count or grid the client cuts it into, and with content that makes sense (distinct button
// looks, red and black suits in the right rows, chips on their key colour, distinct faces and
// gifts). The last test also writes a contact sheet of the cards, chips, buttons and popups.
#include "AppDir.h"
#include "platform/gui/CutGrid.h"
#include "platform/gui/Picture.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace zjh {
namespace {

using test::AppPath;
using test::ReadAppFile;

enum class Kind { Bmp24, Bmp32 };

struct Picture {
    const char* path;
    Kind kind;
    int width, height;
    int columns = 1, rows = 1;
};

// Button strips: three looks (normal, hover, pressed), four with the disabled look, five for a
// skinned window button (the fifth is its shape mask).
const Picture kPictures[] = {
    {"zjh/skin/main_back.bmp", Kind::Bmp24, 1023, 670},
    {"zjh/skin/main_mask.bmp", Kind::Bmp24, 1023, 670},
    {"zjh/skin/back_pic.bmp", Kind::Bmp24, 48, 48},
    {"zjh/skin/center_pic.bmp", Kind::Bmp32, 814, 712},
    {"zjh/skin/top1.bmp", Kind::Bmp32, 224, 46},
    {"zjh/skin/top2.bmp", Kind::Bmp32, 218, 148},
    {"zjh/skin/Right_Top_Line.bmp", Kind::Bmp24, 207, 5},
    {"zjh/skin/Right_Video_Back.bmp", Kind::Bmp24, 207, 188},
    {"zjh/skin/Right_Video_Control_Back.bmp", Kind::Bmp24, 207, 234},
    {"zjh/skin/Right_SendChat_Center.bmp", Kind::Bmp24, 207, 19},
    {"zjh/skin/Right_Bottom_Line.bmp", Kind::Bmp24, 207, 5},
    {"zjh/skin/genzhu.bmp", Kind::Bmp32, 192, 34, 3},
    {"zjh/skin/kanpai.bmp", Kind::Bmp32, 192, 34, 3},
    {"zjh/skin/qipai.bmp", Kind::Bmp32, 192, 34, 3},
    {"zjh/skin/b_help.bmp", Kind::Bmp32, 96, 32, 3},
    {"zjh/skin/start.bmp", Kind::Bmp32, 330, 40, 3},
    {"zjh/skin/bipai.bmp", Kind::Bmp32, 210, 30, 3},
    {"zjh/skin/Ok.bmp", Kind::Bmp32, 270, 30, 3},
    {"zjh/skin/ChipDec.bmp", Kind::Bmp32, 144, 28, 4},
    {"zjh/skin/ChipInc.bmp", Kind::Bmp32, 144, 28, 4},
    {"zjh/skin/ChipMin.bmp", Kind::Bmp32, 144, 28, 4},
    {"zjh/skin/ChipMax.bmp", Kind::Bmp32, 144, 28, 4},
    {"zjh/skin/btn_min.bmp", Kind::Bmp24, 130, 20, 5},
    {"zjh/skin/btn_close.bmp", Kind::Bmp24, 130, 20, 5},
    {"zjh/skin/btn_small.bmp", Kind::Bmp24, 250, 20, 5},
    {"zjh/skin/btn_send.bmp", Kind::Bmp24, 270, 22, 5},
    {"zjh/skin/I_Ready.bmp", Kind::Bmp32, 56, 28},
    {"zjh/skin/gl_gengzhu.bmp", Kind::Bmp32, 56, 28},
    {"zjh/skin/gl_lost.bmp", Kind::Bmp32, 56, 28},
    {"zjh/skin/gl_mingpai.bmp", Kind::Bmp32, 56, 28},
    {"zjh/skin/timer.bmp", Kind::Bmp32, 68, 64},
    {"zjh/skin/num.bmp", Kind::Bmp32, 200, 26, 10},
    {"zjh/skin/end.bmp", Kind::Bmp32, 242, 242},
    {"zjh/skin/img_vadio.bmp", Kind::Bmp24, 176, 144},
    {"zjh/skin/poker.bmp", Kind::Bmp24, 994, 384, 14, 4},
    {"zjh/skin/jel_jetton.bmp", Kind::Bmp24, 720, 384, 18, 12},
    {"zjh/anim/a1.bmp", Kind::Bmp32, 480, 120, 4},
    {"tvskin/rv_back.bmp", Kind::Bmp24, 202, 639},
    {"tvskin/rv_mask.bmp", Kind::Bmp24, 202, 639},
    {"tvskin/rv_btn.bmp", Kind::Bmp24, 230, 22, 5},
    {"tvskin/rv_btn_send.bmp", Kind::Bmp24, 230, 22, 5},
    {"tvskin/rv_video_back.bmp", Kind::Bmp24, 194, 188},
    {"tvskin/rv_video_mask.bmp", Kind::Bmp24, 194, 188},
    {"tvskin/rv_btn_video.bmp", Kind::Bmp24, 85, 15, 5},
    {"tvskin/rv_btn_mic.bmp", Kind::Bmp24, 80, 16, 5},
    {"tvskin/img_volume.bmp", Kind::Bmp24, 63, 8},
    {"tvskin/img_volume_bg.bmp", Kind::Bmp24, 89, 9},
};

bool Uniform(const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != first) return false;
    return true;
}

QImage Load(const QString& relative) {
    return LoadPicture(AppPath(relative));
}

TEST(PictureFiles, EveryPictureHasItsFormatSizeAndFrames) {
    for (const Picture& spec : kPictures) {
        SCOPED_TRACE(spec.path);
        const QByteArray bytes = ReadAppFile(spec.path);
        ASSERT_FALSE(bytes.isEmpty()) << "missing: " << spec.path;
        ASSERT_GE(bytes.size(), 30) << spec.path;
        EXPECT_TRUE(bytes.startsWith("BM")) << spec.path << " is not a BMP";
        EXPECT_EQ(static_cast<unsigned char>(bytes[28]), spec.kind == Kind::Bmp24 ? 24 : 32)
            << spec.path << " has the wrong depth";
        const QImage image = Load(spec.path);
        ASSERT_FALSE(image.isNull()) << spec.path << " does not load";
        EXPECT_EQ(image.size(), QSize(spec.width, spec.height)) << spec.path;
        EXPECT_EQ(image.hasAlphaChannel(), spec.kind != Kind::Bmp24) << spec.path;
        const std::vector<QImage> cells = CutGrid(image, spec.columns, spec.rows);
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(spec.columns * spec.rows)) << spec.path;
        // Only the card sheet's unused cell and a plain rectangular button mask may be blank.
        const bool cardSheet = spec.columns == 14 && spec.rows == 4;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!(cardSheet && i == 55) && !(spec.columns == 5 && i == 4)) {
                EXPECT_FALSE(Uniform(cells[i])) << spec.path << " cell " << i << " is blank";
            }
        }
        // The looks of a button differ from each other: hover and press are visible.
        if (spec.rows == 1 && spec.columns >= 3 && spec.columns <= 5) {
            for (int a = 0; a < std::min(spec.columns, 4); ++a) {
                for (int b = a + 1; b < std::min(spec.columns, 4); ++b) {
                    EXPECT_NE(cells[static_cast<std::size_t>(a)], cells[static_cast<std::size_t>(b)])
                        << spec.path << " frames " << a << " and " << b << " look alike";
                }
            }
        }
    }
}

// Masks: black (inside) in the middle, white (cut away) in the window's rounded corners; a skinned
// button's fifth frame is black where the button is.
TEST(PictureFiles, MasksAreBlackInsideAndRoundedAtTheCorners) {
    const QImage main = LoadPictureColours(AppPath("zjh/skin/main_mask.bmp"));
    ASSERT_FALSE(main.isNull());
    EXPECT_EQ(main.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(main.pixel(1022, 669), qRgb(255, 255, 255));
    EXPECT_EQ(main.pixel(511, 335), qRgb(0, 0, 0));
    EXPECT_EQ(main.pixel(511, 0), qRgb(0, 0, 0));
    for (const char* file : {"tvskin/rv_mask.bmp", "tvskin/rv_video_mask.bmp"}) {
        const QImage mask = LoadPictureColours(AppPath(file));
        ASSERT_FALSE(mask.isNull()) << file;
        EXPECT_EQ(mask.pixel(mask.width() / 2, mask.height() / 2), qRgb(0, 0, 0)) << file;
    }
    for (const Picture& spec : kPictures) {
        if (spec.columns != 5) continue;
        const std::vector<QImage> frames = CutGrid(Load(spec.path), 5, 1);
        ASSERT_EQ(frames.size(), 5U) << spec.path;
        EXPECT_EQ(frames[4].pixel(frames[4].width() / 2, frames[4].height() / 2), qRgb(0, 0, 0)) << spec.path;
    }
}

// A picture's pixels row by row: a cell cut from a sheet keeps the sheet's longer rows.
QByteArray PixelBytes(const QImage& image) {
    QByteArray bytes;
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)),
                     image.width() * image.depth() / 8);
    return bytes;
}

int CountPixels(const QImage& cell, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            n += test(cell.pixel(x, y)) ? 1 : 0;
    return n;
}
bool IsRedInk(QRgb c) {
    return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90;
}
bool IsBlackInk(QRgb c) {
    return qRed(c) < 70 && qGreen(c) < 70 && qBlue(c) < 70;
}

// Card v sits at column v mod 13, row v div 13; rows 0 and 2 (diamonds, hearts) are red, rows 1
// and 3 (clubs, spades) black; every face differs, and the back and jokers stand in column 13.
TEST(PictureFiles, CardSheetHasEveryFaceInItsSuitColour) {
    const std::vector<QImage> cells = CutGrid(Load("zjh/skin/poker.bmp"), QSize(71, 96), 14, 4);
    ASSERT_EQ(cells.size(), 56U);
    std::set<QByteArray> seen;
    for (int v = 0; v < 52; ++v) {
        const QImage& face = cells[static_cast<std::size_t>((v / 13) * 14 + v % 13)];
        const bool red = (v / 13) % 2 == 0;
        const int redInk = CountPixels(face, IsRedInk), blackInk = CountPixels(face, IsBlackInk);
        if (red) {
            EXPECT_GT(redInk, 60) << "card " << v;
            EXPECT_LT(blackInk, 10) << "card " << v;
        } else {
            EXPECT_GT(blackInk, 60) << "card " << v;
            EXPECT_EQ(redInk, 0) << "card " << v;
        }
        // The face is light: mostly white paper.
        EXPECT_GT(CountPixels(face, [](QRgb c) { return qGray(c) > 235; }), 71 * 96 / 3) << "card " << v;
        EXPECT_TRUE(seen.insert(PixelBytes(face)).second) << "card " << v << " repeats another face";
    }
    const QImage& back = cells[2 * 14 + 13];
    EXPECT_LT(CountPixels(back, [](QRgb c) { return qGray(c) > 235; }), 71 * 96 / 4)
        << "the back looks like a face";
    EXPECT_NE(cells[0 * 14 + 13], cells[1 * 14 + 13]) << "the two jokers look alike";
}

// Every chip stands on the key colour that the loader reads at pixel (1, 1) of its variant's first
// row, and the twelve denominations have clearly different colours.
TEST(PictureFiles, ChipSheetKeysEveryChipAndTellsDenominationsApart) {
    const std::vector<QImage> cells = CutGrid(Load("zjh/skin/jel_jetton.bmp"), QSize(40, 32), 18, 12);
    ASSERT_EQ(cells.size(), 216U);
    std::vector<QColor> mean(12);
    for (int row = 0; row < 12; ++row) {
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int v = 0; v < 18; ++v) {
            const QImage& cell = cells[static_cast<std::size_t>(row * 18 + v)];
            const QRgb key = cells[static_cast<std::size_t>(v)].pixel(1, 1);
            for (const QPoint corner :
                 {QPoint(0, 0), QPoint(39, 0), QPoint(0, 31), QPoint(39, 31), QPoint(1, 1)})
                EXPECT_EQ(cell.pixel(corner), key) << "row " << row << " variant " << v;
            EXPECT_NE(cell.pixel(20, 12), key) << "row " << row << " variant " << v << " has no chip";
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 40; ++x)
                    if (const QRgb c = cell.pixel(x, y); c != key) {
                        r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
                    }
        }
        mean[static_cast<std::size_t>(row)] = QColor(int(r / n), int(g / n), int(b / n));
    }
    for (int a = 0; a < 12; ++a)
        for (int b = a + 1; b < 12; ++b) {
            const QColor ca = mean[static_cast<std::size_t>(a)], cb = mean[static_cast<std::size_t>(b)];
            const double d =
                std::hypot(ca.red() - cb.red(), std::hypot(ca.green() - cb.green(), ca.blue() - cb.blue()));
            EXPECT_GT(d, 30) << "chip rows " << a << " and " << b << " look alike";
        }
}

// Head pictures face/0.png up to face/N.png without a gap, all distinct at the 16 x 16 the table
// shows them.
TEST(PictureFiles, FacesAreNumberedWithoutGapsAndDistinct) {
    int count = 0;
    while (QFile::exists(AppPath(QStringLiteral("face/%1.png").arg(count))))
        ++count;
    EXPECT_GE(count, 8);
    for (int n = count + 1; n <= 100; ++n)
        EXPECT_FALSE(QFile::exists(AppPath(QStringLiteral("face/%1.png").arg(n)))) << "gap before face " << n;
    std::set<QByteArray> seen;
    for (int n = 0; n < count; ++n) {
        const QByteArray bytes = ReadAppFile(QStringLiteral("face/%1.png").arg(n));
        EXPECT_TRUE(bytes.startsWith("\x89PNG")) << "face " << n;
        const QImage small = Load(QStringLiteral("face/%1.png").arg(n))
                                 .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(small.isNull()) << "face " << n;
        EXPECT_TRUE(
            seen.insert(QByteArray(reinterpret_cast<const char*>(small.constBits()), small.sizeInBytes()))
                .second)
            << "face " << n << " repeats another";
    }
}

int FrameCount(const QString& relative) {
    QImageReader reader(AppPath(relative), "gif");
    int frames = 0;
    while (reader.canRead() && frames < 1000) {
        if (reader.read().isNull()) return -1;
        ++frames;
    }
    return frames;
}

// Gift/101 to Gift/110: ten distinct pictures of at least 30 x 30 and an animation for each.
TEST(PictureFiles, GiftsHaveDistinctPicturesAndAnimations) {
    std::set<QByteArray> seen;
    for (int id = 101; id <= 110; ++id) {
        const QString picture = QStringLiteral("Gift/%1.bmp").arg(id);
        const QImage glyph = Load(picture);
        ASSERT_FALSE(glyph.isNull()) << qPrintable(picture);
        EXPECT_GE(glyph.width(), 30);
        EXPECT_GE(glyph.height(), 30);
        const QImage cut = glyph.copy(0, 0, 30, 30);
        EXPECT_TRUE(
            seen.insert(QByteArray(reinterpret_cast<const char*>(cut.constBits()), cut.sizeInBytes())).second)
            << qPrintable(picture) << " repeats another gift";
        EXPECT_GE(FrameCount(QStringLiteral("Gift/%1.swf").arg(id)), 2)
            << "gift " << id << " does not animate";
    }
    EXPECT_GE(FrameCount("pic/LoadingImg.gif"), 2);
}

TEST(PictureFiles, WindowIconHoldsTheUsualSizes) {
    QImageReader reader(AppPath("zjh/newddz.ico"), "ico");
    std::set<int> sides;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull());
        EXPECT_TRUE(img.hasAlphaChannel());
        sides.insert(img.width());
    }
    EXPECT_EQ(sides, (std::set<int>{16, 32, 48}));
}

// Lays out the cards (the 52 faces, jokers, back), one chip of every denomination and every
// variant of one, each button strip and the seat marks on a felt background.
TEST(PictureFiles, WritesAContactSheet) {
    QImage sheet(1100, 1000, QImage::Format_RGB32);
    sheet.fill(QColor(14, 92, 52));
    QPainter p(&sheet);
    const QImage cards = Load("zjh/skin/poker.bmp");
    ASSERT_FALSE(cards.isNull());
    p.drawImage(4, 4, cards);
    const std::vector<QImage> chips = CutGrid(Load("zjh/skin/jel_jetton.bmp"), QSize(40, 32), 18, 12);
    ASSERT_EQ(chips.size(), 216U);
    for (int row = 0; row < 12; ++row) {
        QImage chip = chips[static_cast<std::size_t>(row * 18)].convertToFormat(QImage::Format_ARGB32);
        const QRgb key = chip.pixel(1, 1);
        for (int y = 0; y < chip.height(); ++y)
            for (int x = 0; x < chip.width(); ++x)
                if (chip.pixel(x, y) == key) chip.setPixel(x, y, 0);
        p.drawImage(QRect(4 + row * 84, 396, 80, 64), chip);
    }
    for (int v = 0; v < 18; ++v)
        p.drawImage(4 + v * 44, 466, chips[static_cast<std::size_t>(8 * 18 + v)]);
    int x = 4, y = 506, rowHeight = 0;
    for (const Picture& spec : kPictures) {
        if (spec.rows != 1 || spec.columns < 3 || spec.columns > 5) continue;
        const QImage strip = Load(spec.path);
        ASSERT_FALSE(strip.isNull()) << spec.path;
        if (x + strip.width() > sheet.width()) {
            x = 4;
            y += rowHeight + 6;
            rowHeight = 0;
        }
        p.drawImage(x, y, strip);
        x += strip.width() + 8;
        rowHeight = std::max(rowHeight, strip.height());
    }
    y += rowHeight + 10;
    int i = 0;
    for (const char* file : {"zjh/skin/I_Ready.bmp", "zjh/skin/gl_gengzhu.bmp", "zjh/skin/gl_lost.bmp",
                             "zjh/skin/gl_mingpai.bmp"}) {
        const QImage img = Load(file);
        ASSERT_FALSE(img.isNull()) << file;
        p.drawImage(4 + (i % 4) * 262, y + (i / 4) * 60, img);
        ++i;
    }
    p.end();
    const QString out = QDir::current().filePath("install_contact_sheet.png");
    ASSERT_TRUE(sheet.save(out)) << qPrintable(out);
    std::printf("contact sheet: %s\n", qPrintable(out));
}

} // namespace
} // namespace zjh
