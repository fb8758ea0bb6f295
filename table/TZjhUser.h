#pragma once
// One of the six places at the table: the player's head picture, name, rank title and coins, the
// three cards, the ready and follow marks, a result mark (lost or looked) and the turn countdown.
// A seat holds no game logic: it keeps the player's record and a few flags the table window reads,
// and shows, hides and places its sprites, all of them layers of the table's one collection.
//
// Sprites from bottom to top: head, name, coins, level, cards 0 to 2, ready mark, follow mark,
// result mark, countdown backdrop, countdown digits.
#include "net/uZjhProtocol.h"
#include "sprite/TD2_Image.h"
#include "table/SeatGeometry.h"
#include "table/TTableTimer.h"
#include "util/Geometry.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace zjh {

class TCardMng;
class TD2_Layers;
class TD2_Lable;
class Td2_Num;
class THeadImgMng;
class TZjhCommon;

// What every seat shares: the sheets, the faces, the rank titles and where the pictures are.
struct TSeatContext {
    const TCardMng& cards;
    const THeadImgMng& heads;
    const TZjhCommon& common;
    TTimerSource& timers = TTimerSource::Ui();
    // The skin folder with a trailing "/": the executable's folder + "zjh/skin/".
    QString skinDir;
    // The folder of the lost and looked marks, "zjh/skin/" relative to the current directory.
    QString markDir = QStringLiteral("zjh/skin/");
};

class TZjhUser final {
public:
    enum class CardMode { FaceUp = 0, FaceDown = 1, Greyed = 2 };
    enum class ReadyMode { Hide = 0, Ready = 1, Follow = 2 };
    enum class MarkKind { None = 0, Lost = 1, Looked = 2 };
    enum PlayStates : std::uint8_t { PlayNone = 0, PlayOut = 1, PlayReady = 2, PlayPlaying = 3 };

    TZjhUser(TD2_Layers& layers, const TSeatContext& context, const PlayerRecord& player = {});
    ~TZjhUser();
    TZjhUser(const TZjhUser&) = delete;
    TZjhUser& operator=(const TZjhUser&) = delete;

    // The display seat; the head picture is named "_F" and the index, by which the head
    // callback finds its seat.
    void SetSeatIndex(int index);
    int SeatIndex() const { return seatIndex_; }
    // Places every sprite around `anchor` (see SeatGeometry.h).
    void Layout(const TsRect& anchor);
    void SetShown(bool value);
    // `name`: GBK bytes; shown whole, stored cut to 20 bytes.
    void SetPlayer(std::uint32_t userId, const std::string& name, std::int32_t coins, std::int32_t position,
                   std::uint8_t icon);
    void SetCoins(std::int32_t value);
    void SetSecondAmount(std::int32_t value);
    void SetCardValues(std::int32_t c0, std::int32_t c1, std::int32_t c2);
    // Orders Cards: higher rank first, equal ranks with the higher suit first; no card (-1) last.
    void SortCards();
    void ShowCards(CardMode mode);
    void SetCardsVisible(bool value);
    void ShowReadyMark(ReadyMode mode);
    // A missing mark picture leaves the mark empty; the call always completes.
    void SetMark(MarkKind kind);
    void SetPlayState(std::uint8_t value) { playState_ = value; }
    // Shows `seconds` at once and counts down once a second to 0, where it stays.
    void StartCountdown(std::int32_t seconds, bool visible);
    void SetLabelAlignment(std::uint8_t value);
    // The head picture's release callback (every release on the table reaches it; the callback
    // tests the point and the button). Guarded: what it throws is logged and dropped.
    void SetOnHeadMouseUp(TD2_Image::TMouseEvent callback);

    // The record's name (GBK, at most 20 bytes), user id, coins and server position.
    std::string GetName() const { return player_.name; }
    std::uint32_t UserId() const { return player_.userId; }
    std::int32_t Coins() const { return player_.coins; }
    std::int32_t ServerPosition() const { return player_.position; }
    const PlayerRecord& Player() const { return player_; }

    std::int32_t Countdown() const { return countdown_; }
    bool CountdownShown() const { return countdownShown_; }
    bool Shown() const { return shown_; }
    std::uint8_t PlayState() const { return playState_; }
    const TsRect& Anchor() const { return anchor_; }
    TTablePoint CardOrigin() const { return cardOrigin_; }

    // Written by the table window: show this seat's cards face up when the round ends.
    bool RevealAtEnd = false;
    // Card values 0 to 51, -1 for none; the table window writes them when a round ends.
    std::array<std::int32_t, 3> Cards{-1, -1, -1};

    // The sprites, for the table window (deal, cursor, coin text) and tests.
    TD2_Image* HeadImage() const { return headImage_; }
    TD2_Lable* NameLabel() const { return nameLabel_; }
    TD2_Lable* CoinsLabel() const { return coinsLabel_; }
    TD2_Lable* LevelLabel() const { return levelLabel_; }
    TD2_Image* CardLayer(int k) const { return cardLayers_.at(static_cast<std::size_t>(k)); }
    TD2_Image* ReadyMark() const { return readyMark_; }
    TD2_Image* FollowMark() const { return followMark_; }
    TD2_Image* Mark() const { return mark_; }
    TD2_Image* CountdownBack() const { return countdownBack_; }
    Td2_Num* CountdownDigits() const { return countdownDigits_; }

private:
    void CountdownTick();

    TD2_Layers& layers_;
    TSeatContext context_;
    int seatIndex_ = 0;
    PlayerRecord player_;
    TD2_Image* headImage_ = nullptr;
    TD2_Lable* nameLabel_ = nullptr;
    TD2_Lable* coinsLabel_ = nullptr;
    TD2_Lable* levelLabel_ = nullptr;
    std::array<TD2_Image*, 3> cardLayers_{};
    TD2_Image* readyMark_ = nullptr;
    TD2_Image* followMark_ = nullptr;
    TD2_Image* mark_ = nullptr;
    TD2_Image* countdownBack_ = nullptr;
    Td2_Num* countdownDigits_ = nullptr;
    std::unique_ptr<TTableTimer> markTimer_;
    std::unique_ptr<TTableTimer> countdownTimer_;
    std::unique_ptr<TTableTimer> followTimer_;
    std::int32_t countdown_ = 0;
    std::uint8_t playState_ = PlayNone;
    bool shown_ = false;
    bool countdownShown_ = false;
    TsRect anchor_;
    TTablePoint cardOrigin_;
};

} // namespace zjh
