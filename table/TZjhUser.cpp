/*
 * Builds one seat's sprites as layers of the table's shared collection and keeps the seat's player
 * record, card values and flags in step with what they show. The constructor adds the sprites in
 * the header's bottom-to-top order and makes three timers from the context's source: one hides the
 * ready and follow marks, one hides the result mark, and one steps the turn countdown.
 * SetSeatIndex should come before Layout, because Layout places everything from the seat index and
 * the anchor. Card values arrive through SetCardValues or the public Cards array, and ShowCards
 * sorts them before it picks face, back or grey pictures.
 */
#include "table/TZjhUser.h"

#include "platform/gui/Picture.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Layers.h"
#include "sprite/Td2_Num.h"
#include "table/TCardMng.h"
#include "table/THeadImgMng.h"
#include "table/TZjhCommon.h"
#include "table/TableTimings.h"
#include "util/Gbk.h"
#include "util/Guard.h"
#include "util/Logging.h"

#include <QColor>

namespace zjh {
namespace {

constexpr int kLabelPoints = 9;
// The record keeps at most this many bytes of a name, while the name label shows the name whole.
constexpr std::size_t kNameBytes = 20;
const QColor kLabelColour(255, 255, 255);

// Every seat label shares one 9-point white font; only the caption, alignment and visibility
// differ.
TD2_Lable* newLabel(TD2_Layers& layers, const QString& caption, std::uint8_t alignment, bool visible) {
    auto* label = layers.Add<TD2_Lable>();
    label->SetCaption(caption);
    label->SetFontSize(kLabelPoints);
    label->SetFontColor(kLabelColour);
    label->SetAlignment(alignment);
    label->SetVisible(visible);
    return label;
}

TD2_Image* newImage(TD2_Layers& layers, const QImage& picture, bool visible) {
    auto* image = layers.Add<TD2_Image>();
    image->SetBitmap(picture);
    image->SetVisible(visible);
    return image;
}

void placeAt(TD2_Base* sprite, TTablePoint p) {
    const auto x = static_cast<float>(p.X), y = static_cast<float>(p.Y);
    sprite->PlaceAt({x, y, x, y});
}

void placeRect(TD2_Base* sprite, const TsRect& r) {
    sprite->PlaceAt({static_cast<float>(r.Left), static_cast<float>(r.Top), static_cast<float>(r.Right),
                     static_cast<float>(r.Bottom)});
}

// Sort key of a card: its rank, with the two extra faces above every rank and no card below all.
std::int32_t sortKey(std::int32_t v) {
    // Worked: 27 gives rank 1, 53 stays 53 (above the highest rank, 12), and -1 stays -1 (below
    // rank 0).
    return v >= 0 && v != 52 && v != 53 ? v % 13 : v;
}

} // namespace

TZjhUser::TZjhUser(TD2_Layers& layers, const TSeatContext& context, const PlayerRecord& player)
    : layers_(layers), context_(context), player_(player) {
    // Disabled until ShowReadyMark(Follow) enables it. When it fires it disables itself, so each
    // follow mark is hidden once, together with the ready mark, kFollowMarkMs after it was shown.
    followTimer_ = context_.timers.NewTimer();
    followTimer_->SetOnTimer([this] {
        followTimer_->SetEnabled(false);
        ShowReadyMark(ReadyMode::Hide);
    });
    followTimer_->SetInterval(table_timing::kFollowMarkMs);
    followTimer_->SetEnabled(false);

    headImage_ = newImage(layers_, {}, false);
    // These captions hold only until SetPlayer writes the real ones; the level label stays hidden
    // until a player with a nonzero user id is set.
    nameLabel_ = newLabel(layers_, QStringLiteral("命运"), kAlignCenter, true);
    coinsLabel_ = newLabel(layers_, QStringLiteral("100000"), kAlignCenter, true);
    levelLabel_ = newLabel(layers_, QStringLiteral("等级："), kAlignLeft, false);
    for (std::size_t k = 0; k < cardLayers_.size(); ++k) {
        // Each card starts with no value (-1), a back picture sized 71 by 96, and a name from
        // "Pk0" to "Pk2".
        Cards[k] = -1;
        cardLayers_[k] = newImage(layers_, context_.cards.BackPicture(), false);
        cardLayers_[k]->PlaceAt({0, 0, 71, 96});
        cardLayers_[k]->SetName(QStringLiteral("Pk") + QString::number(k));
    }
    readyMark_ = newImage(layers_, LoadPicture(context_.skinDir + QStringLiteral("I_Ready.bmp")), false);
    followMark_ = newImage(layers_, LoadPicture(context_.skinDir + QStringLiteral("gl_gengzhu.bmp")), false);
    followMark_->PlaceAt({0, 0, 66, 34});
    mark_ = newImage(layers_, {}, false);
    mark_->PlaceAt({0, 0, 66, 34});

    markTimer_ = context_.timers.NewTimer();
    markTimer_->SetOnTimer([this] {
        markTimer_->SetEnabled(false);
        mark_->SetVisible(false);
    });
    markTimer_->SetInterval(table_timing::kMarkMs);
    markTimer_->SetEnabled(false);
    countdownTimer_ = context_.timers.NewTimer();
    countdownTimer_->SetOnTimer([this] { CountdownTick(); });
    countdownTimer_->SetInterval(table_timing::kCountdownStepMs);
    countdownTimer_->SetEnabled(false);

    countdownBack_ = newImage(layers_, LoadPicture(context_.skinDir + QStringLiteral("timer.bmp")), true);
    countdownDigits_ = layers_.Add<Td2_Num>();
    countdownDigits_->LoadFromFile(context_.skinDir + QStringLiteral("num.bmp"));
    countdownDigits_->SetAlignment(kAlignCenter);
    countdownDigits_->SetVisible(true);
    // The digits show a full ordinary turn while countdown_ stays 0 and the timer stays off;
    // counting starts only with StartCountdown.
    countdownDigits_->Changed();
    countdownDigits_->SetValue(table_timing::kTurnSeconds);

    countdown_ = 0;
    SetCardsVisible(false);
}

TZjhUser::~TZjhUser() = default;

void TZjhUser::SetSeatIndex(int index) {
    // Layout reads seatIndex_, so a new index moves the sprites only at the next Layout.
    seatIndex_ = index;
    headImage_->SetName(QStringLiteral("_F") + QString::number(index));
}

void TZjhUser::Layout(const TsRect& anchor) {
    anchor_ = anchor;
    const TSeatPlaces p = SeatPlaces(seatIndex_, anchor);
    placeAt(headImage_, p.Head);
    placeRect(nameLabel_, p.Name);
    placeRect(levelLabel_, p.Level);
    placeRect(coinsLabel_, p.Coins);
    placeAt(readyMark_, p.Marks);
    placeAt(followMark_, p.Marks);
    placeAt(mark_, p.Marks);
    for (std::size_t k = 0; k < cardLayers_.size(); ++k)
        placeAt(cardLayers_[k], p.Cards[k]);
    placeAt(countdownBack_, p.CountdownBack);
    // The digits are placed from the backdrop's corner as set just above, so the backdrop must be
    // placed first.
    placeRect(countdownDigits_, CountdownDigitsRect({countdownBack_->Left(), countdownBack_->Top()},
                                                    countdownDigits_->Width(), countdownDigits_->Height()));
    cardOrigin_ = p.CardOrigin;
}

void TZjhUser::SetShown(bool value) {
    shown_ = value;
    // Only the head, name and coins follow `value`. Level, cards and countdown keep their state,
    // and the ready and follow marks are hidden on hide but not brought back on show.
    headImage_->SetVisible(value);
    nameLabel_->SetVisible(value);
    coinsLabel_->SetVisible(value);
    if (!value) ShowReadyMark(ReadyMode::Hide);
}

void TZjhUser::SetPlayer(std::uint32_t userId, const std::string& name, std::int32_t coins,
                         std::int32_t position, std::uint8_t icon) {
    nameLabel_->SetCaption(fromGbk(name));
    nameLabel_->SetVisible(true);
    // The rank title is derived from the coins at this call; SetCoins later changes the coins text
    // but not the title.
    levelLabel_->SetCaption(QStringLiteral("等级:") + fromGbk(context_.common.RankTitle(coins)));
    coinsLabel_->SetCaption(QString::number(coins));
    player_.userId = userId;
    // substr keeps the first 20 bytes, so a 26-byte name is stored as its first 20; shorter names
    // are stored whole.
    player_.name = name.substr(0, kNameBytes);
    player_.coins = coins;
    player_.position = position;
    player_.headIcon = icon;
    nameLabel_->Changed();
    headImage_->SetBitmap(context_.heads.Face(icon));
    // The name label was made visible above even for user id 0, while the head picture and the
    // level follow the id: id 0 leaves both of them hidden.
    headImage_->SetVisible(userId != 0);
    levelLabel_->SetVisible(userId != 0);
}

void TZjhUser::SetCoins(std::int32_t value) {
    coinsLabel_->SetCaption(QString::number(value));
    player_.coins = value;
    coinsLabel_->Changed();
}

void TZjhUser::SetSecondAmount(std::int32_t value) {
    player_.secondBalance = value;
}

void TZjhUser::SetCardValues(std::int32_t c0, std::int32_t c1, std::int32_t c2) {
    Cards = {c0, c1, c2};
}

void TZjhUser::SortCards() {
    // Three passes, each comparing the two neighbouring pairs. Each comparison first moves the
    // higher sort key left, then, for equal ranks, moves the higher suit (value / 13) left. For
    // example, {3, 16, 29} are all rank 3: pass one gives {16, 3, 29} and then {16, 29, 3}, and
    // pass two gives {29, 16, 3}. For {-1, 5, 40} the keys -1, 5 and 1 give {5, 40, -1}.
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t j = 0; j < 2; ++j) {
            if (sortKey(Cards[j + 1]) > sortKey(Cards[j])) std::swap(Cards[j], Cards[j + 1]);
            if (Cards[j] % 13 == Cards[j + 1] % 13 && Cards[j] / 13 < Cards[j + 1] / 13)
                std::swap(Cards[j], Cards[j + 1]);
        }
    }
}

void TZjhUser::ShowCards(CardMode mode) {
    // This reorders the public Cards array itself, so after every call card layer k shows the
    // sorted Cards[k].
    SortCards();
    for (std::size_t k = 0; k < cardLayers_.size(); ++k) {
        TD2_Image* card = cardLayers_[k];
        if (mode == CardMode::Greyed) {
            // Greys what the card shows now, face or back, on the sprite's own copy.
            card->SetVisible(true);
            QImage picture = card->Bitmap();
            TCardMng::MakeGrey(picture);
            card->SetBitmap(picture);
            continue;
        }
        // A back tells nothing of the card, so a seat whose cards are not known yet (a player new
        // to the table) still shows three backs when a round starts; only faces need a value.
        if (mode == CardMode::FaceUp && (Cards[k] < 0 || Cards[k] > 51)) {
            // FaceUp hides every value outside 0 to 51, which includes -1, 52 and 53.
            card->SetVisible(false);
            continue;
        }
        card->SetBitmap(mode == CardMode::FaceUp ? context_.cards.CardPicture(Cards[k])
                                                 : context_.cards.BackPicture());
        card->SetVisible(true);
        card->Changed();
    }
}

void TZjhUser::SetCardsVisible(bool value) {
    for (TD2_Image* card : cardLayers_)
        card->SetVisible(value);
}

void TZjhUser::ShowReadyMark(ReadyMode mode) {
    switch (mode) {
    case ReadyMode::Hide:
        // Hide clears both marks but leaves the follow timer alone; if the timer fires later, it
        // only hides them again.
        readyMark_->SetVisible(false);
        followMark_->SetVisible(false);
        break;
    case ReadyMode::Ready:
        readyMark_->SetVisible(true);
        followMark_->SetVisible(false);
        break;
    case ReadyMode::Follow:
        readyMark_->SetVisible(false);
        followMark_->SetVisible(true);
        followTimer_->SetEnabled(true);
        break;
    }
}

void TZjhUser::SetMark(MarkKind kind) {
    switch (kind) {
    case MarkKind::None:
        mark_->SetVisible(false);
        break;
    case MarkKind::Lost:
        // Seen only where the looked mark was showing; the timer hides it after a second.
        mark_->SetBitmap(LoadPicture(context_.markDir + QStringLiteral("gl_lost.bmp")));
        markTimer_->SetEnabled(true);
        break;
    case MarkKind::Looked:
        // The looked mark has no timer. It stays until SetMark(None), or until a Lost call swaps
        // its picture and the timer hides it.
        mark_->SetBitmap(LoadPicture(context_.markDir + QStringLiteral("gl_mingpai.bmp")));
        mark_->SetVisible(true);
        break;
    }
}

void TZjhUser::StartCountdown(std::int32_t seconds, bool visible) {
    // A negative count would never reach 0 and stop.
    countdown_ = std::max(seconds, 0);
    countdownShown_ = visible;
    countdownTimer_->SetEnabled(visible);
    countdownDigits_->SetValue(countdown_);
    countdownDigits_->Changed();
    countdownDigits_->SetVisible(visible);
    countdownBack_->SetVisible(visible);
    // The first tick runs at once. Starting with 30, the digits show 30 now, 29 a second later,
    // and 0 after 30 seconds, when the timer stops. With `visible` false the timer never starts,
    // but this tick still leaves countdown_ one below `seconds` (0 stays 0).
    CountdownTick();
}

void TZjhUser::CountdownTick() {
    // The value shown is taken before the decrement, so while counting, Countdown() is one below
    // the digits.
    countdownDigits_->SetValue(countdown_);
    countdownDigits_->Changed();
    if (countdown_ == 0)
        countdownTimer_->SetEnabled(false);
    else
        --countdown_;
}

void TZjhUser::SetLabelAlignment(std::uint8_t value) {
    nameLabel_->SetAlignment(value);
    levelLabel_->SetAlignment(value);
}

void TZjhUser::SetOnHeadMouseUp(TD2_Image::TMouseEvent callback) {
    headImage_->SetOnMouseUp([callback = std::move(callback)](TD2_Image* sender, TMouseButton button,
                                                              TShiftState shift, int x, int y) {
        // An empty callback is stored but skipped, so releases then do nothing.
        if (callback)
            Guarded(LogTable(), "head picture release", [&] { callback(sender, button, shift, x, y); });
    });
}

} // namespace zjh
