// Composition of the back buffer: background colour, bottom-to-top blending, and recomposing only
// what changed.
#include "SpriteFixture.h"
#include "platform/gui/Fonts.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Text.h"
#include "sprite/TD2_sprite.h"
#include "sprite/Td2_Num.h"
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <functional>

namespace zjh::test {
namespace {

class PaintTest : public SpriteTest {
protected:
    // Something was drawn, and every pixel that differs from the background lies inside `bounds`.
    void ExpectInkInside(const QRect& bounds, const char* what) {
        // Black is taken as background, so the check assumes the default colour is black; ink
        // drawn in black would go uncounted.
        const QImage& b = manager.Buffer();
        int ink = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                if (b.pixel(x, y) != qRgb(0, 0, 0)) {
                    ++ink;
                    // On failure, ASSERT returns only from this helper; the test itself goes on.
                    ASSERT_TRUE(bounds.contains(x, y)) << what << " drew at " << x << "," << y;
                }
        EXPECT_GT(ink, 0) << what;
    }
};

// Uncovered pixels take the background colour. A fully transparent layer leaves the one below
// visible, and an opaque one replaces it.
TEST_F(PaintTest, LayersBlendBottomToTopOverTheBackgroundColour) {
    manager.SetColor(QColor(0, 0, 200));
    auto* under = layers().Add<TD2_Image>();
    under->SetBitmap(Strip(1, 20, 20, {qRgb(200, 0, 0)}));
    under->PlaceAt({10, 10, 0, 0});
    auto* over = layers().Add<TD2_Image>();
    over->SetBitmap(Strip(1, 20, 20, {qRgba(0, 200, 0, 0)})); // fully transparent: nothing shows
    over->PlaceAt({15, 15, 0, 0});
    EXPECT_EQ(Pixel(0, 0), qRgb(0, 0, 200));
    EXPECT_EQ(Pixel(20, 20), qRgb(200, 0, 0));
    over->SetBitmap(Strip(1, 20, 20, {qRgb(0, 200, 0)}));
    EXPECT_EQ(Pixel(20, 20), qRgb(0, 200, 0));
    // 12,12 lies under only the lower picture, since the upper one starts at 15.
    EXPECT_EQ(Pixel(12, 12), qRgb(200, 0, 0));
}

// Thirty 48 by 48 tiles, eight per row, cover the top of the table, with a 10 by 10 chip above
// them.
TEST_F(PaintTest, OnlyTheChangedSpriteIsRecomposedAndMovingLeavesNoTrail) {
    for (int i = 0; i < 30; ++i) {
        auto* tile = layers().Add<TD2_Image>();
        tile->SetBitmap(Strip(1, 48, 48, {qRgb(10, 10, 10)}));
        tile->PlaceAt({static_cast<float>(48 * (i % 8)), static_cast<float>(48 * (i / 8)), 0, 0});
    }
    auto* chip = layers().Add<TD2_Image>();
    chip->SetBitmap(Strip(1, 10, 10, {qRgb(250, 250, 0)}));
    chip->PlaceAt({100, 100, 0, 0});
    // The first read composes the whole control. LastComposed reports what the most recent Buffer
    // call recomposed.
    manager.Buffer();
    EXPECT_EQ(manager.LastComposed(), QRegion(manager.rect()));

    manager.Buffer();
    EXPECT_TRUE(manager.LastComposed().isEmpty()); // nothing asked, nothing done

    // The old place, 100 to 109, and the new place, 130 to 139, do not touch, and the test expects
    // them recomposed as two separate rectangles.
    chip->PlaceAt({130, 100, 0, 0});
    manager.Buffer();
    EXPECT_EQ(manager.LastComposed(), QRegion(100, 100, 10, 10) + QRegion(130, 100, 10, 10));
    EXPECT_EQ(Pixel(135, 105), qRgb(250, 250, 0));
    EXPECT_EQ(Pixel(105, 105), qRgb(10, 10, 10)); // the old place shows the tile again

    chip->SetVisible(false);
    EXPECT_EQ(Pixel(135, 105), qRgb(10, 10, 10));
    // Layer 0 is the tile at 0,0. Removing it recomposes only its 48 by 48 square, which then
    // shows the black background.
    layers().Remove(layers().Items(0));
    manager.Buffer();
    EXPECT_EQ(manager.LastComposed(), QRegion(0, 0, 48, 48));
    EXPECT_EQ(Pixel(5, 5), qRgb(0, 0, 0));
}

// On screen only the parts that changed are painted, into the window's own back buffer: a sprite
// that moves, appears or goes must leave the shown picture right, with no trail.
TEST_F(PaintTest, TheShownPictureFollowsEveryChangeWithoutATrail) {
    manager.SetColor(QColor(0, 0, 90));
    auto* tile = layers().Add<TD2_Image>();
    tile->SetBitmap(Strip(1, 48, 48, {qRgb(10, 10, 10)}));
    tile->PlaceAt({96, 96, 0, 0});
    auto* chip = layers().Add<TD2_Image>();
    chip->SetBitmap(Strip(1, 10, 10, {qRgb(250, 250, 0)}));
    chip->PlaceAt({100, 100, 0, 0});
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    // Waits up to 1000 ms for no frame to be pending, lets Qt run its events, then grabs the
    // window and reads one pixel.
    const auto shown = [&](int x, int y) {
        // Changes reach the window at the next frame.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.FramePending(); }, 1000));
        QCoreApplication::processEvents();
        // The offscreen screen grabs the window's back buffer as painted so far.
        return manager.screen()->grabWindow(manager.winId()).toImage().pixel(x, y);
    };
    EXPECT_EQ(shown(105, 105), qRgb(250, 250, 0));

    chip->PlaceAt({130, 100, 0, 0});
    EXPECT_EQ(shown(135, 105), qRgb(250, 250, 0));
    EXPECT_EQ(shown(105, 105), qRgb(10, 10, 10));
    // The old and the new place, close together, are painted as one rectangle.
    EXPECT_EQ(manager.LastComposed(), QRegion(100, 100, 40, 10));

    chip->SetVisible(false);
    EXPECT_EQ(shown(135, 105), qRgb(10, 10, 10));
    auto* late = layers().Add<TD2_Image>();
    late->SetBitmap(Strip(1, 10, 10, {qRgb(0, 250, 0)}));
    late->PlaceAt({300, 200, 0, 0});
    EXPECT_EQ(shown(305, 205), qRgb(0, 250, 0));
    layers().Remove(late);
    // Once the layer is removed, the place shows the table colour 0,0,90 again.
    EXPECT_EQ(shown(305, 205), qRgb(0, 0, 90));
}

// A sprite that fills its rectangle and counts how often it is asked to.
class CountingSprite final : public TD2_Base {
public:
    using TD2_Base::TD2_Base;
    // Counts Paint calls, so a test can tell whether a layer under an opaque picture was
    // repainted.
    int paints = 0;
    void Paint(QPainter& buffer) override {
        ++paints;
        buffer.fillRect(PaintBounds(), QColor(200, 0, 0));
    }
    QRect PaintBounds() const override { return {Left(), Top(), Width(), Height()}; }
};

// A chip moving over the table's opaque centre picture must not repaint what lies under it; one
// that straddles the picture's edge, or a picture with a see-through pixel, still shows it.
TEST_F(PaintTest, NothingUnderAnOpaquePictureIsPaintedYetEverythingShows) {
    // Red 200 by 200 at the bottom, an opaque blue 100 by 100 from 50 to 149 above it, and a
    // yellow chip whose top-left pixel is see-through on top.
    auto* under = layers().Add<CountingSprite>();
    under->PlaceAt({0, 0, 200, 200});
    auto* cover = layers().Add<TD2_Image>();
    cover->SetBitmap(Strip(1, 100, 100, {qRgb(0, 0, 250)}));
    cover->PlaceAt({50, 50, 0, 0});
    // Like a real chip, round: its corners let the table through.
    QImage round = Strip(1, 10, 10, {qRgb(250, 250, 0)});
    round.setPixel(0, 0, qRgba(0, 0, 0, 0));
    auto* chip = layers().Add<TD2_Image>();
    chip->SetBitmap(round);
    chip->PlaceAt({80, 80, 0, 0});
    EXPECT_EQ(Pixel(85, 85), qRgb(250, 250, 0));
    EXPECT_EQ(Pixel(20, 20), qRgb(200, 0, 0));

    // The chip's old place, 80 to 89, and its new place, 100 to 109, both lie inside the opaque
    // cover, so the red layer under it is expected to get no Paint call.
    under->paints = 0;
    chip->PlaceAt({100, 80, 0, 0});
    EXPECT_EQ(Pixel(105, 85), qRgb(250, 250, 0));
    EXPECT_EQ(Pixel(85, 85), qRgb(0, 0, 250));
    EXPECT_EQ(under->paints, 0);

    // The chip now spans 45 to 54 and crosses the cover's left edge at 50, so the red layer must
    // be repainted. Its transparent corner at 45,80 shows red.
    chip->PlaceAt({45, 80, 0, 0}); // half over the edge
    EXPECT_EQ(Pixel(47, 85), qRgb(250, 250, 0));
    EXPECT_EQ(Pixel(45, 80), qRgb(200, 0, 0)); // through the chip's corner
    EXPECT_EQ(Pixel(105, 85), qRgb(0, 0, 250));
    EXPECT_GT(under->paints, 0);

    // One see-through pixel and the picture hides nothing.
    QImage holed = Strip(1, 100, 100, {qRgb(0, 0, 250)});
    // The picture's pixel 99,99 lands at 50 + 99 = 149 on the table, where red shows through.
    holed.setPixel(99, 99, qRgba(0, 0, 0, 0));
    cover->SetBitmap(holed);
    EXPECT_EQ(Pixel(149, 149), qRgb(200, 0, 0));
    under->paints = 0;
    chip->PlaceAt({100, 100, 0, 0});
    EXPECT_EQ(Pixel(105, 105), qRgb(250, 250, 0));
    // Even a move fully inside the cover repaints the red layer now, so a single see-through pixel
    // anywhere makes the whole picture count as not opaque.
    EXPECT_GT(under->paints, 0);
}

// Each kind is drawn alone on black, and every pixel it inks must fall inside its own PaintBounds.
// The 10 by 10 placement is smaller than most of the content, and the long caption and large
// italic font test text that overflows.
TEST_F(PaintTest, EveryKindPaintsOnlyInsideItsPaintBounds) {
    const QString strip = Write("s.bmp", Strip(10, 20, 16, {qRgb(200, 100, 50)}));
    auto* image = layers().Add<TD2_Image>();
    image->SetBitmap(Strip(1, 25, 15, {qRgb(9, 9, 9)}));
    auto* button = layers().Add<TD2_Button>();
    button->LoadFromFile(strip, 3);
    button->SetCaption(QStringLiteral("一个很长的按钮标题"));
    button->SetFontColor(Qt::white);
    auto* small = layers().Add<TD2_Lable>();
    small->SetCaption(QStringLiteral("等级：Ag"));
    small->SetFontColor(Qt::white);
    auto* big = layers().Add<TD2_Lable>();
    big->SetCaption(QStringLiteral("诈金花 gjy"));
    big->SetFontColor(Qt::white);
    big->SetFont(QFont(QStringLiteral("宋体"), 20, QFont::Normal, true));
    auto* anim = layers().Add<TD2_sprite>();
    anim->LoadFromFile(strip, 2, 100);
    anim->Play();
    auto* num = layers().Add<Td2_Num>();
    num->LoadFromFile(strip);
    num->SetValue(98765);
    num->SetAlignment(kAlignCenter);

    const std::vector<std::pair<TD2_Base*, const char*>> kinds = {
        {image, "image"},     {button, "button"},  {small, "small label"},
        {big, "large label"}, {anim, "animation"}, {num, "number"}};
    // Everything starts hidden, so the buffer holds only the sprite under test.
    for (auto [sprite, name] : kinds)
        sprite->SetVisible(false);
    for (auto [sprite, name] : kinds) {
        sprite->SetVisible(true);
        sprite->PlaceAt({150, 120, 160, 130});
        const QRect bounds = sprite->PaintBounds();
        EXPECT_FALSE(bounds.isEmpty()) << name;
        ExpectInkInside(bounds, name);
        sprite->SetVisible(false);
        // Hiding the sprite must return the centre of its former bounds to the background.
        EXPECT_EQ(Pixel(bounds.center().x(), bounds.center().y()), qRgb(0, 0, 0)) << name;
    }
}

// A setter given the value a sprite already has must recompose nothing; a real change must
// recompose.
TEST_F(PaintTest, SettingWhatASpriteAlreadyHasRepaintsNothingAndAChangeRepaintsIt) {
    const QString strip = Write("n.bmp", Strip(10, 20, 16, {qRgb(200, 100, 50)}));
    auto* image = layers().Add<TD2_Image>();
    const QImage picture = Strip(1, 25, 15, {qRgb(9, 9, 9)});
    image->SetBitmap(picture);
    image->PlaceAt({10, 10, 0, 0});
    auto* button = layers().Add<TD2_Button>();
    button->LoadFromFile(strip, 3);
    button->PlaceAt({60, 10, 0, 0});
    auto* label = layers().Add<TD2_Lable>();
    label->SetCaption(QStringLiteral("99"));
    label->SetFontColor(Qt::white);
    label->PlaceAt({10, 60, 100, 80});
    auto* num = layers().Add<Td2_Num>();
    num->LoadFromFile(strip);
    num->PlaceAt({10, 120, 0, 0});
    num->SetValue(30); // sizes it
    struct Case {
        const char* what;
        std::function<void()> change;
        bool repaints;
    };
    // The image cases show that the same QImage is treated as unchanged, while a deep copy with
    // equal pixels is still repainted, so pixel content alone is not compared. The button starts
    // enabled, so enabling it again changes nothing.
    const std::vector<Case> cases = {
        {"image in place",
         [&] {
             image->PlaceAt({10, 10, 0, 0});
         },
         false},
        {"same picture", [&] { image->SetBitmap(picture); }, false},
        {"picture of same pixels", [&] { image->SetBitmap(picture.copy()); }, true},
        {"image moved",
         [&] {
             image->PlaceAt({11, 10, 0, 0});
         },
         true},
        {"button enabled again", [&] { button->SetEnabled(true); }, false},
        {"button disabled", [&] { button->SetEnabled(false); }, true},
        {"button colour kept", [&] { button->SetFontColor(button->FontColor()); }, false},
        {"label colour kept", [&] { label->SetFontColor(Qt::white); }, false},
        {"label colour", [&] { label->SetFontColor(Qt::red); }, true},
        {"label size kept", [&] { label->SetFontSize(label->Font().pointSize()); }, false},
        {"label size", [&] { label->SetFontSize(14); }, true},
        {"label alignment kept", [&] { label->SetAlignment(label->Alignment()); }, false},
        {"label alignment", [&] { label->SetAlignment(kAlignRight); }, true},
        {"label level kept", [&] { label->SetAALevel(label->AALevel()); }, false},
        {"label level", [&] { label->SetAALevel(label->AALevel() + 1); }, true},
        {"label font kept", [&] { label->SetFont(label->Font()); }, false},
        {"number kept", [&] { num->SetValue(30); }, false},
        {"number", [&] { num->SetValue(29); }, true},
        {"number alignment kept", [&] { num->SetAlignment(num->Alignment()); }, false},
    };
    // Composes the starting state first, so each case begins with nothing pending.
    manager.Buffer();
    for (const Case& c : cases) {
        c.change();
        manager.Buffer();
        // Each case counts as repainting when that Buffer call recomposed any region.
        EXPECT_EQ(!manager.LastComposed().isEmpty(), c.repaints) << c.what;
    }
}

// Some steps change one setting at a time, and some bring back earlier captions. After each step,
// the kept label must render the same as a fresh label, so no earlier rendering may be reused.
TEST_F(PaintTest, AKeptLabelRenderingFollowsEveryChangeOfCaptionFontColourAndLevel) {
    // A label painted before each change must look exactly like a label made afresh with the new
    // settings, also when only one of them changed.
    struct Look {
        QString caption;
        int points;
        QColor colour;
        int level;
        std::uint8_t alignment;
    };
    const auto apply = [](TD2_Lable* l, const Look& look) {
        l->SetCaption(look.caption);
        l->SetFontSize(look.points);
        l->SetFontColor(look.colour);
        l->SetAALevel(look.level);
        l->SetAlignment(look.alignment);
        l->PlaceAt({40, 40, 360, 100});
    };
    const std::vector<Look> steps = {
        {QStringLiteral("诈金花"), 20, Qt::white, 2, kAlignCenter},
        {QStringLiteral("诈金花 12345"), 20, Qt::white, 2, kAlignCenter},
        {QStringLiteral("诈金花 12345"), 20, QColor(250, 200, 0), 2, kAlignCenter},
        {QStringLiteral("诈金花 12345"), 26, QColor(250, 200, 0), 2, kAlignCenter},
        {QStringLiteral("诈金花 12345"), 26, QColor(250, 200, 0), 0, kAlignCenter},
        {QStringLiteral("诈金花 12345"), 26, QColor(250, 200, 0), 0, kAlignRight},
        {QStringLiteral("诈金花"), 14, Qt::white, 3, kAlignRight},
        // Captions shown before come back, in the same look and then in another colour.
        {QStringLiteral("诈金花 120"), 14, Qt::white, 3, kAlignRight},
        {QStringLiteral("诈金花"), 14, Qt::white, 3, kAlignRight},
        {QStringLiteral("诈金花 120"), 14, Qt::red, 3, kAlignRight},
        {QStringLiteral("诈金花"), 14, Qt::red, 3, kAlignRight},
    };
    auto* kept = layers().Add<TD2_Lable>();
    for (const Look& look : steps) {
        apply(kept, look);
        // The copy is needed because the buffer returned here is recomposed by the next Buffer
        // call.
        const QImage shown = manager.Buffer().copy();
        // Hiding the kept label lets the fresh one be drawn alone at the same place, so the two
        // buffers can be compared pixel for pixel.
        kept->SetVisible(false);
        auto* fresh = layers().Add<TD2_Lable>();
        apply(fresh, look);
        EXPECT_EQ(shown, manager.Buffer()) << look.caption.toStdString() << " " << look.points << " pt";
        EXPECT_EQ(kept->PaintBounds(), fresh->PaintBounds());
        // Removing the fresh label and showing the kept one again leaves a single label on the
        // table before the next step.
        layers().Remove(fresh);
        kept->SetVisible(true);
    }
}

// Drawing the picture from RenderCanvasText at the text position plus its offset must match
// DrawCanvasText pixel for pixel, at 96 and at 120 dpi. A label placed at the same point must
// match too.
TEST_F(PaintTest, SmallTextKeptAsAPictureLeavesThePixelsOfTheTextDrawnStraight) {
    struct Case {
        QString caption;
        QFont font;
        QColor colour;
    };
    QFont bold(kSongFace, 12);
    bold.setBold(true);
    QFont italic(QStringLiteral("Sans"), 10);
    italic.setItalic(true);
    const std::vector<Case> cases = {
        {QStringLiteral("等级：Ag 12345"), QFont(kSongFace, 9), Qt::white},
        {QStringLiteral("诈金花 gjy"), bold, QColor(250, 200, 0)},
        {QStringLiteral("fjy W"), italic, QColor(0, 255, 128)},
    };
    const auto blank = [](int dpi) {
        QImage img(200, 60, QImage::Format_ARGB32_Premultiplied);
        // Dots per inch are converted to dots per metre: 96 / 0.0254 = 3779.5 rounds to 3780, and
        // 120 dpi gives 4724.
        img.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
        img.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
        // Black matches the manager's background, so the label's buffer can be compared with these
        // images directly.
        img.fill(Qt::black);
        return img;
    };
    auto* label = layers().Add<TD2_Lable>();
    for (const Case& c : cases) {
        const std::string what = c.caption.toStdString();
        for (const int dpi : {96, 120}) {
            QImage straight = blank(dpi), kept = blank(dpi);
            {
                QPainter p(&straight);
                DrawCanvasText(p, c.font, c.colour, 7, 11, c.caption);
            }
            const TRenderedText picture = RenderCanvasText(c.font, c.colour, c.caption, dpi, dpi);
            ASSERT_FALSE(picture.picture.isNull()) << what;
            {
                QPainter p(&kept);
                p.drawImage(QPoint(7, 11) + picture.offset, picture.picture);
            }
            EXPECT_EQ(kept, straight) << what << " at " << dpi << " dpi";
        }
        // The label paints its kept picture: the same pixels as the text drawn straight.
        label->SetFont(c.font);
        label->SetFontColor(c.colour);
        label->SetCaption(c.caption);
        label->PlaceAt({7, 11, 0, 0});
        QImage straight = blank(96);
        {
            QPainter p(&straight);
            DrawCanvasText(p, c.font, c.colour, 7, 11, c.caption);
        }
        // Only the top-left 200 by 60 of the buffer is compared, against the straight drawing at
        // 96 dpi.
        EXPECT_EQ(manager.Buffer().copy(0, 0, 200, 60), straight) << what;
    }
}

} // namespace
} // namespace zjh::test
