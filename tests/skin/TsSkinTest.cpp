// The skin engine: formulas, control and sprite layout, background stretching, window shape and
// skinned buttons, on a skin written into a temporary folder.
#include "skin/TsSkin.h"
#include "platform/gui/Picture.h"
#include "platform/gui/SkinButton.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Manager.h"
#include "util/Gbk.h"
#include "util/Teval.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <random>

namespace zjh {
namespace {

QImage Solid(int w, int h, QRgb c) {
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

class TsSkinTest : public ::testing::Test {
protected:
    TsSkinTest() {
        form.resize(300, 200);
        back = new QLabel(&form);
        back->setObjectName("img_back");
        edit = new QLineEdit(&form);
        edit->setObjectName("E_Input");
        title = new QLabel(&form);
        title->setObjectName("L_Title");
        title->setGeometry(1, 2, 3, 4);
        send = new SkinButton(&form);
        send->setObjectName("B_Send");
        other = new SkinButton(&form);
        other->setObjectName("B_Other");
        other->setText("old");
        skin = new TsSkin(&form);
    }

    void WriteFile(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A 60 x 40 background with distinct corners and a 60 x 60 mask with a white top-left corner.
    void WriteSkin(const std::string& extra = "", const std::string& r1 = "0,0,10,10") {
        QImage bg = Solid(60, 40, qRgb(50, 50, 50));
        QPainter(&bg).fillRect(0, 0, 10, 10, QColor(255, 0, 0));
        QPainter(&bg).fillRect(50, 30, 10, 10, QColor(0, 0, 255));
        ASSERT_TRUE(SaveBmp(bg, dir.filePath("back.bmp")));
        QImage mask = Solid(60, 60, qRgb(0, 0, 0));
        mask.setPixel(0, 0, qRgb(255, 255, 255));
        ASSERT_TRUE(SaveBmp(mask, dir.filePath("mask.bmp")));
        QImage strip(5 * 16, 12, QImage::Format_RGB32);
        for (int f = 0; f < 5; ++f)
            QPainter(&strip).fillRect(f * 16, 0, 16, 12, QColor(f < 4 ? 10 + f * 40 : 0, 0, 0));
        QPainter(&strip).fillRect(4 * 16 + 8, 0, 8, 12, Qt::white); // mask: right half cut away
        ASSERT_TRUE(SaveBmp(strip, dir.filePath("btn.bmp")));
        const std::string ini = "[Form]\nbackbmp=back.bmp\nmaskbmp=mask.bmp\nR1=" + r1 +
                                "\nR2=50,0,60,10\nR3=0,30,10,40\nR4=50,30,60,40\n"
                                "[E_Input]\nLeft=w/2\nTop=H-30\nWidth=W/2-10\nHeight=20\n"
                                "[L_Title]\nLeft=50\nTop=50\nWidth=50\nHeight=50\n"
                                "[B_Send]\nCaption=" +
                                toGbk(QStringLiteral("发送")) +
                                "\nSkinFile=btn.bmp\nLeft=5\nTop=6\nWidth=16\nHeight=12\n"
                                "[B_Other]\nLeft=1\nTop=1\nWidth=2\nHeight=2\n" +
                                extra;
        WriteFile("form.ini", QByteArray::fromStdString(ini));
    }

    void Load() { skin->LoadSkin(back, dir.path() + "/", "form.ini"); }

    QTemporaryDir dir;
    QWidget form;
    QLabel* back = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* title = nullptr;
    SkinButton* send = nullptr;
    SkinButton* other = nullptr;
    TsSkin* skin = nullptr;
};

TEST_F(TsSkinTest, FormulasReplaceWAndHInEitherCaseAndRoundHalvesToEven) {
    struct Case {
        const char* formula;
        int value;
    };
    const Case cases[] = {
        {"w/2", 150}, {"W/2", 150}, {"H-h/2", 100}, {"5/2", 2}, {"7/2", 4},    {"-5/2", -2},
        {"(W+1", 0},  {"W+*2", 0},  {"", 0},        {"x+1", 0}, {"2.4999", 2}, {"SQRT(H*2)", 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skin->EvalLayoutValue(c.formula), c.value) << c.formula;
    EXPECT_THROW(skin->EvalLayoutValue("W/0"), EMathError);
    EXPECT_THROW(skin->EvalLayoutValue("LN(0-H)"), EMathError);
    EXPECT_THROW(skin->EvalLayoutValue("1E12"), EMathError); // beyond the integers
}

TEST_F(TsSkinTest, ControlsAreLaidOutByNameAndButtonsSkinned) {
    WriteSkin();
    Load();
    EXPECT_EQ(edit->geometry(), QRect(150, 170, 140, 20));
    EXPECT_EQ(title->geometry(), QRect(1, 2, 3, 4)); // a picture control is never moved
    EXPECT_EQ(send->text(), QStringLiteral("发送"));
    EXPECT_EQ(other->text(), QString()); // no Caption key: the caption is lost
    EXPECT_EQ(send->size(), QSize(16, 12));
    EXPECT_EQ(send->DefDownImage.pixel(0, 0), qRgb(90, 0, 0));
    EXPECT_EQ(send->DefDisableImage.pixel(0, 0), qRgb(130, 0, 0));
    EXPECT_EQ(send->mask(), QRegion(0, 0, 8, 12));
    EXPECT_EQ(send->DefMask.format(), QImage::Format_Mono) << "kept in one bit a pixel";
    EXPECT_EQ(skin->BackBitmap().size(), QSize(60, 40));
    EXPECT_EQ(skin->R4(), (TsRect{50, 30, 60, 40}));

    form.resize(400, 300);
    skin->ApplySkin();
    EXPECT_EQ(edit->geometry(), QRect(200, 270, 190, 20));
}

TEST_F(TsSkinTest, ASkinnedWindowInsideKeepsItsOwnControls) {
    // A panel with a skin of its own inside the form, holding controls of the form's names.
    auto* panel = new QWidget(&form);
    new TsSkin(panel); // owned by the panel
    auto* panelEdit = new QLineEdit(panel);
    panelEdit->setObjectName("E_Input");
    panelEdit->setGeometry(7, 8, 9, 10);
    auto* panelSend = new SkinButton(panel);
    panelSend->setObjectName("B_Send");
    panelSend->setText(QStringLiteral("own"));
    // Its plain children are still the form's: only a skinned window keeps its controls.
    auto* plain = new QWidget(&form);
    auto* plainEdit = new QLineEdit(plain);
    plainEdit->setObjectName("E_Input");
    WriteSkin();
    Load();
    skin->ApplySkin();
    EXPECT_EQ(edit->geometry(), QRect(150, 170, 140, 20));
    EXPECT_EQ(panelEdit->geometry(), QRect(7, 8, 9, 10));
    EXPECT_EQ(panelSend->text(), QStringLiteral("own"));
    EXPECT_TRUE(panelSend->DefImage.isNull());
    EXPECT_EQ(plainEdit->geometry(), QRect(150, 170, 140, 20));
}

// The layout file is read again once it changes, and a layout without it fails as before, even
// after it was read once.
TEST_F(TsSkinTest, AChangedLayoutFileIsReadAgainAndAMissingOneStillFails) {
    WriteSkin();
    Load();
    EXPECT_EQ(edit->geometry(), QRect(150, 170, 140, 20));
    WriteFile("form.ini", "[E_Input]\nLeft=12\nTop=H-40\nWidth=W/2-10\nHeight=20\n");
    skin->LayoutControls();
    EXPECT_EQ(edit->geometry(), QRect(12, 160, 140, 20));
    ASSERT_TRUE(QFile::remove(dir.filePath("form.ini")));
    EXPECT_THROW(skin->LayoutControls(), std::runtime_error);
}

TEST_F(TsSkinTest, ApplySkinStretchesByCornersAndCutsTheWindowToTheMask) {
    WriteSkin();
    Load();
    skin->ApplySkin();
    EXPECT_EQ(back->geometry(), QRect(0, 0, 300, 200));
    const QImage shown = back->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(300, 200));
    EXPECT_EQ(shown.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(295, 195), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(150, 100), qRgb(50, 50, 50));
    // Only the white mask corner pixel is cut away.
    EXPECT_EQ(form.mask(), QRegion(0, 0, 300, 200) - QRegion(0, 0, 1, 1));
}

// The loaded background is let go once the window shows its stretched copy and read again for the
// next size; a background that can no longer be read leaves the last one shown.
TEST_F(TsSkinTest, TheBackgroundIsReadAgainForANewSizeAndKeptWhenItIsGone) {
    WriteSkin();
    Load();
    skin->ApplySkin();
    EXPECT_EQ(skin->BackSize(), QSize(60, 40));

    form.resize(400, 300);
    skin->ApplySkin();
    QImage shown = back->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(400, 300));
    EXPECT_EQ(shown.pixel(395, 295), qRgb(0, 0, 255));

    ASSERT_TRUE(QFile::remove(dir.filePath("back.bmp")));
    form.resize(500, 320);
    skin->ApplySkin();
    shown = back->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(400, 300));
    EXPECT_EQ(shown.pixel(395, 295), qRgb(0, 0, 255));
    EXPECT_EQ(back->geometry(), QRect(0, 0, 500, 320));
    EXPECT_EQ(skin->BackSize(), QSize(60, 40));
    EXPECT_TRUE(skin->BackBitmap().isNull());
}

// In parts: the stretched background's pixels inside the shown region only, the label without a
// picture, the shape and the controls as usual; nothing when the file is gone, so that what is
// shown stays. Without corner stretching the parts come from the picture as it is.
TEST_F(TsSkinTest, TheBackgroundComesInTheShownPartsOfTheSameStretch) {
    WriteSkin();
    Load();
    skin->ApplySkin();
    const QImage whole = back->pixmap().toImage();
    const QRegion shown = QRegion(0, 0, 300, 200) - QRect(0, 26, 250, 174);
    form.resize(300, 200);
    const std::optional<TsSkin::Parts> parts = skin->ApplySkinInParts(shown);
    ASSERT_TRUE(parts);
    int pixels = 0;
    for (const auto& [at, part] : *parts) {
        EXPECT_EQ(part, whole.copy(QRect(at, part.size()))) << at.x() << "," << at.y();
        pixels += part.width() * part.height();
    }
    EXPECT_EQ(pixels, 300 * 26 + 50 * 174);
    EXPECT_TRUE(back->pixmap().isNull());
    EXPECT_EQ(form.mask(), QRegion(0, 0, 300, 200) - QRegion(0, 0, 1, 1));

    ASSERT_TRUE(QFile::remove(dir.filePath("back.bmp")));
    form.resize(320, 220);
    EXPECT_FALSE(skin->ApplySkinInParts(shown));
}

// A relayout at the size and region already painted (the round start's) paints nothing again and
// leaves the parts shown; the controls are still laid out. A new region, or the whole picture shown
// in between, brings parts again.
TEST_F(TsSkinTest, PartsArePaintedOnceForASizeAndRegion) {
    WriteSkin();
    Load();
    const QRegion shown = QRegion(0, 0, 300, 200) - QRect(0, 26, 250, 174);
    ASSERT_TRUE(skin->ApplySkinInParts(shown));
    edit->setGeometry(0, 0, 5, 5);
    EXPECT_FALSE(skin->ApplySkinInParts(shown));
    EXPECT_EQ(edit->geometry(), QRect(150, 170, 140, 20));

    EXPECT_TRUE(skin->ApplySkinInParts(shown - QRect(0, 0, 10, 10)));
    skin->ApplySkin();
    EXPECT_TRUE(skin->ApplySkinInParts(shown - QRect(0, 0, 10, 10)));
    form.resize(320, 220);
    EXPECT_TRUE(skin->ApplySkinInParts(shown - QRect(0, 0, 10, 10)));
}

TEST_F(TsSkinTest, UnstretchedPartsComeFromThePictureAsItIs) {
    WriteSkin("", "0,0,10");
    Load();
    const std::optional<TsSkin::Parts> parts = skin->ApplySkinInParts(QRegion(0, 0, 300, 10));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 1u);
    EXPECT_EQ(parts->front().second.size(), QSize(60, 10)) << "the picture is 60 wide";
}

TEST_F(TsSkinTest, TheWindowShapeLooksAtTheMaskColoursOnly) {
    // A 32-bit mask whose unused fourth byte is 0 everywhere: the white pixels are still outside.
    WriteSkin();
    QImage mask(60, 60, QImage::Format_ARGB32);
    mask.fill(qRgba(0, 0, 0, 0));
    for (int x = 0; x < 60; ++x)
        mask.setPixel(x, 0, qRgba(255, 255, 255, 0));
    ASSERT_TRUE(SaveBmp(mask, dir.filePath("mask.bmp")));
    Load();
    skin->ApplySkin();
    EXPECT_EQ(form.mask(), QRegion(0, 1, 300, 199));
}

TEST_F(TsSkinTest, ACornerRectangleOfThreeNumbersTurnsStretchingOff) {
    WriteSkin("", "0,0,10");
    Load();
    EXPECT_EQ(skin->R1(), TsRect{});
    skin->ApplySkin();
    EXPECT_EQ(back->pixmap().size(), QSize(60, 40));
}

TEST_F(TsSkinTest, SpritesArePlacedByEdgesAndAFaultEndsThePass) {
    WriteSkin("[lbl]\nLeft=10\nTop=20\nWidth=110\nHeight=40\n"
              "[img]\nLeft=10\nTop=20\nWidth=110\nHeight=40\n"
              "[bad]\nLeft=1/(W-W)\n"
              "[late]\nLeft=77\nTop=0\nWidth=0\nHeight=0\n");
    Load();
    TD2_Manager manager;
    auto* label = manager.Layers().Add<TD2_Lable>();
    label->SetName("LBL");
    auto* image = manager.Layers().Add<TD2_Image>();
    image->SetName("img");
    image->SetBitmap(Solid(30, 15, qRgb(1, 2, 3)));
    auto* bad = manager.Layers().Add<TD2_Lable>();
    bad->SetName("bad");
    auto* late = manager.Layers().Add<TD2_Lable>();
    late->SetName("late");
    EXPECT_THROW(skin->LayoutSprites(manager.Layers()), EMathError);
    EXPECT_EQ(QRect(label->Left(), label->Top(), label->Width(), label->Height()), QRect(10, 20, 100, 20));
    EXPECT_EQ(QRect(image->Left(), image->Top(), image->Width(), image->Height()), QRect(10, 20, 30, 15));
    EXPECT_EQ(late->Left(), 0); // never reached
}

TEST_F(TsSkinTest, MissingAndDamagedFilesNeverCrash) {
    EXPECT_THROW(Load(), std::runtime_error);
    EXPECT_THROW(skin->ApplySkin(), std::runtime_error);

    // Pictures that are not pictures are skipped; the button keeps what it had.
    WriteSkin();
    WriteFile("btn.bmp", "BM garbage");
    WriteFile("mask.bmp", QByteArray(3, 'x'));
    Load();
    EXPECT_TRUE(send->DefImage.isNull());
    EXPECT_TRUE(skin->MaskBitmap().isNull());
    skin->ApplySkin(); // no mask: the whole window stays
    EXPECT_EQ(form.mask(), QRegion(0, 0, 300, 200));

    // Random bytes as the layout.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(static_cast<std::size_t>(rng() % 400), '\0');
        for (char& c : bytes)
            c = "[]=;,\n\rWH()+-*/^.0123456789 abLeftTopWidthHeight_ESnd"[rng() % 52];
        WriteFile("form.ini", QByteArray::fromStdString("[E_Input]\n" + bytes));
        try {
            skin->LayoutControls();
        } catch (const EMathError&) {
            // An arithmetic fault ends the pass; that is all it may do.
        }
    }
    // The engine is still whole afterwards.
    WriteSkin();
    skin->LayoutControls();
    EXPECT_EQ(edit->geometry(), QRect(150, 170, 140, 20));
}

TEST_F(TsSkinTest, MinimizeMinimisesTheForm) {
    skin->Minimize();
    EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
}

} // namespace
} // namespace zjh
