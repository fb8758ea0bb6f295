// The real table window over the build's default installation, laid out at the window sizes the
// player may choose: the player's own row shows inside the window, nothing covers a player's
// cards, the marks stay off the cards, the compare buttons off the seats, the result panel off
// the ready button and the comparison results, the seats out of the chips' landing area, and the
// amount of the next bet reads well beside its chip buttons.
#include "app/TFrmZjh.h"
#include "app/TableGeometry.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Layers.h"
#include "sprite/TD2_Manager.h"
#include "table/TChipsMng.h"
#include "table/TMoveMng.h"
#include "table/TZjhEndScreen.h"
#include "table/TZjhUser.h"
#include "util/Gbk.h"

#include <QDir>
#include <QFontMetrics>
#include <QRect>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zjh {
namespace {

const QSize kSizes[] = {{1023, 670}, {950, 600}, {949, 600}, {790, 600}, {1600, 1000}};
// Below the wide layout's width the room panel lies over the table from this x on.
constexpr int kNarrowPanelLeft = 815;

QRect ToRect(const TFloatRect& r) {
    return QRect(
        QPoint(static_cast<int>(std::lround(r.Left)), static_cast<int>(std::lround(r.Top))),
        QPoint(static_cast<int>(std::lround(r.Right)) - 1, static_cast<int>(std::lround(r.Bottom)) - 1));
}

// Where an image shows something: its picture's pixels that are not fully transparent.
QRect Painted(const TD2_Image* image) {
    const QImage& picture = image->Bitmap();
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom)).translated(image->Left(), image->Top());
}

// Where a label's glyphs are (what the player reads), measured at 96 dots per inch like the
// label measures its text.
QRect Ink(const TD2_Lable* label) {
    const std::optional<QPoint> at = label->TextOrigin();
    if (!at) return {};
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    QFont font = label->Font();
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(font, &device);
    return fm.boundingRect(label->Caption()).translated(at->x(), at->y() + fm.ascent());
}

double Luminance(QColor c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour `picture` (not premultiplied) shows at its point `at` over `under`.
QColor ShownAt(const QImage& picture, QPoint at, QColor under) {
    const QRgb p = picture.pixel(at);
    const double a = qAlpha(p) / 255.0;
    const auto mix = [&](int colour, int base) {
        return std::clamp(static_cast<int>(std::lround(a * colour + (1 - a) * base)), 0, 255);
    };
    return QColor(mix(qRed(p), under.red()), mix(qGreen(p), under.green()), mix(qBlue(p), under.blue()));
}

class TableFit : public ::testing::Test {
protected:
    void SetUp() override {
        // The marks and the rank titles are read relative to the current folder, as the client
        // runs in its own folder.
        QDir::setCurrent(QStringLiteral(ZJH_APP_DIR));
        window = std::make_unique<TFrmZjh>(QStringLiteral(ZJH_APP_DIR "/"));
        ASSERT_TRUE(window->Complete());
        // The longest texts each place shows: a name of 20 bytes for the player, ten-digit coins,
        // results naming such players.
        const char* names[] = {"张三丰", "李四光明", "王五", "赵六六", "钱七七七", "欧阳东方不败令狐冲天"};
        for (int k = 0; k < 6; ++k) {
            TZjhUser& seat = window->View().Seat(k);
            seat.SetPlayer(100 + static_cast<std::uint32_t>(k), toGbk(QString::fromUtf8(names[k])),
                           k == 5 ? 2000000000 : 150000, k, static_cast<std::uint8_t>(k));
            seat.SetShown(true);
            seat.SetCardValues(12, 25, 38);
            seat.ShowCards(TZjhUser::CardMode::FaceUp);
            seat.SetCardsVisible(true);
            seat.StartCountdown(30, true);
            seat.SetMark(TZjhUser::MarkKind::Looked);
        }
        window->View().chippingLabel->SetCaption(QStringLiteral("1000000"));
        window->View().stakeLabel->SetCaption(QStringLiteral("您已投注：2000000000"));
        const QString longest = QStringLiteral("'欧阳东方不败令狐冲天'");
        window->View().resultLines[0]->SetCaption(QStringLiteral("恭喜玩家：") + longest);
        window->View().resultLines[1]->SetCaption(QStringLiteral("在和玩家：") + longest);
        window->View().resultLines[2]->SetCaption(QStringLiteral("的比牌中失败退出！"));
    }

    void LayOut(QSize size) {
        window->resize(size);
        window->View().relayout();
        ASSERT_EQ(window->size(), size);
    }

    TD2_Base* Named(const char* name) const {
        TD2_Layers& layers = window->View().manager->Layers();
        for (int i = 0; i < layers.Count(); ++i)
            if (layers.Items(i)->Name() == QLatin1String(name)) return layers.Items(i);
        return nullptr;
    }

    // The table as the player sees it, in the layer manager's pixels: the table area, less what
    // the room panel covers in the narrow layout.
    QRect SeenTable() const {
        const TableArea& area = window->View().area;
        int right = area.width;
        if (!IsWideLayout(window->width())) right = std::min(right, kNarrowPanelLeft);
        return QRect(0, 0, right, std::min(area.height, window->height() - 26));
    }

    static QRect Box(const TD2_Base* sprite) { return ToRect(sprite->Location()); }

    std::unique_ptr<TFrmZjh> window;
};

TEST_F(TableFit, TheDefaultSkinFitsTheWindowAtEverySize) {
    for (const QSize size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        LayOut(size);
        const QRect seen = SeenTable();
        const TableArea& area = window->View().area;
        TZjhUser& me = window->View().Seat(5);

        // The player's own row: head, name, coins and rank title inside the window, apart.
        const std::map<std::string, QRect> row = {{"head", Box(me.HeadImage())},
                                                  {"name", Ink(me.NameLabel())},
                                                  {"coins", Ink(me.CoinsLabel())},
                                                  {"title", Ink(me.LevelLabel())}};
        for (auto a = row.begin(); a != row.end(); ++a) {
            EXPECT_FALSE(a->second.isEmpty()) << a->first;
            EXPECT_TRUE(seen.adjusted(4, 4, -4, -4).contains(a->second))
                << "own " << a->first << " leaves the window";
            for (auto b = std::next(a); b != row.end(); ++b)
                EXPECT_FALSE(a->second.intersects(b->second)) << "own " << a->first << " on " << b->first;
        }

        // The sprites the table places by the skin: labels by their text, the rest by their box.
        std::map<std::string, QRect> controls;
        for (const char* name : {"b_ready", "b_help", "_b_Gen", "_b_kanpai", "_b_qipai", "chipmin", "chipdec",
                                 "chipinc", "chipmax", "bipai0", "bipai1", "bipai2", "bipai3", "bipai4"}) {
            const TD2_Base* sprite = Named(name);
            ASSERT_NE(sprite, nullptr) << name;
            controls[name] = Box(sprite);
        }
        for (const char* name :
             {"LblChipping", "LblSumChip", "LblMyChiped", "ResultLine1", "ResultLine2", "ResultLine3"})
            controls[name] = Ink(static_cast<const TD2_Lable*>(Named(name)));
        controls["LblSumChip"] = Box(Named("LblSumChip")); // the pot grows; its whole box counts
        for (auto a = controls.begin(); a != controls.end(); ++a) {
            EXPECT_TRUE(seen.contains(a->second)) << a->first << " leaves the table as the player sees it";
            for (auto b = std::next(a); b != controls.end(); ++b)
                EXPECT_FALSE(a->second.intersects(b->second)) << a->first << " on " << b->first;
        }

        // Every player's cards, and what lies about a seat, apart from the controls; the marks
        // off every hand (they show on the faces shown after a round); each compare button off
        // its seat's name, rank title and head.
        const QRect chips(TMoveMng::kTargetMargin, TMoveMng::kTargetMargin,
                          area.width - 2 * TMoveMng::kTargetMargin - 1 + TChipsMng::kChipSize.width(),
                          area.height - 2 * TMoveMng::kTargetMargin - 1 + TChipsMng::kChipSize.height());
        EXPECT_TRUE(seen.contains(chips)) << "chips land where the player cannot see them";
        for (int k = 0; k < 6; ++k) {
            const TZjhUser& seat = window->View().Seat(k);
            const std::string who = "seat " + std::to_string(k) + " ";
            const QRect hand = Box(seat.CardLayer(0)).united(Box(seat.CardLayer(2)));
            std::map<std::string, QRect> parts = {{"head", Box(seat.HeadImage())},
                                                  {"name", Ink(seat.NameLabel())},
                                                  {"title", Ink(seat.LevelLabel())},
                                                  {"cards", hand},
                                                  {"mark", Painted(seat.Mark())},
                                                  {"ready mark", Painted(seat.ReadyMark())},
                                                  {"follow mark", Painted(seat.FollowMark())},
                                                  {"countdown", Painted(seat.CountdownBack())}};
            for (const auto& [name, control] : controls)
                for (const auto& [part, rect] : parts)
                    EXPECT_FALSE(control.intersects(rect)) << name << " on " << who << part;
            for (int j = 0; j < 6; ++j) {
                const TZjhUser& other = window->View().Seat(j);
                const QRect cards = Box(other.CardLayer(0)).united(Box(other.CardLayer(2)));
                for (const TD2_Image* mark : {seat.Mark(), seat.ReadyMark(), seat.FollowMark()})
                    EXPECT_FALSE(Painted(mark).intersects(cards))
                        << who << "mark on seat " << j << "'s cards";
            }
            // Chips land under the seats' pictures: none of those may lie where they land.
            for (const char* part : {"head", "name", "title", "cards", "mark"})
                EXPECT_FALSE(parts[part].intersects(chips)) << "chips land on " << who << part;
        }
        for (const char* name : {"ResultLine1", "ResultLine2", "ResultLine3"})
            EXPECT_FALSE(controls[name].intersects(chips)) << "chips land on " << name;

        // The result panel shows after a round, while the player may ready up and the comparison
        // results still show.
        const TZjhEndScreen& end = *window->View().endScreen;
        const QRect panel = Painted(end.Background()).united(Box(end.OkButton()));
        ASSERT_FALSE(panel.isEmpty());
        for (const char* name : {"b_ready", "ResultLine1", "ResultLine2", "ResultLine3"})
            EXPECT_FALSE(panel.intersects(controls[name])) << "the result panel covers " << name;

        // The next bet's amount: beside the plus button, on the bet panel, in a colour that reads
        // there; so do the stake and the comparison results.
        const QRect amount = Box(Named("LblChipping")), plus = controls["chipinc"];
        EXPECT_LE(plus.left() - amount.right(), 12) << "the amount is far from the plus button";
        EXPECT_TRUE(amount.bottom() >= plus.top() && amount.top() <= plus.bottom());
        const auto* board = static_cast<const TD2_Image*>(Named("top2"));
        ASSERT_NE(board, nullptr);
        const QColor felt = window->View().manager->Color();
        const QImage ground = board->Bitmap().convertToFormat(QImage::Format_ARGB32);
        const QPoint origin(board->Left(), board->Top());
        for (const char* name : {"LblChipping", "LblMyChiped", "ResultLine1", "ResultLine2", "ResultLine3"}) {
            const auto* label = static_cast<const TD2_Lable*>(Named(name));
            const QRect text = controls[name];
            ASSERT_TRUE(Painted(board).contains(text)) << name << " is not on the bet panel";
            double worst = 100;
            for (int y = text.top(); y <= text.bottom(); y += 2)
                for (int x = text.left(); x <= text.right(); x += 2)
                    worst = std::min(
                        worst, Contrast(label->FontColor(), ShownAt(ground, QPoint(x, y) - origin, felt)));
            EXPECT_GE(worst, 4.5) << name << " does not read on its ground";
        }
    }
}

} // namespace
} // namespace zjh
