#include "server/bot/BotPlayer.h"

#include "util/Gbk.h"

#include <array>

namespace zjh::server {

namespace {

// A few friendly lines, as a player at the table might type them.
const std::array<const char*, 5> kChatLines = {"好牌！", "再来一局", "运气不错", "大家好", "跟了"};

} // namespace

BotPlayer::BotPlayer(BotAccount account, BotOptions options)
    : account_(std::move(account)), options_(options), dice_(options.seed) {
    RegisterHandlers();
}

void BotPlayer::Start(std::int64_t nowMs) {
    phase_ = BotPhase::LoggingIn;
    Queue(encode(LoginRequest{account_.userId, account_.password, options_.position}));
    loginSentMs_ = nowMs;
}

std::vector<wire::Bytes> BotPlayer::TakeOutgoing() {
    std::vector<wire::Bytes> out;
    out.swap(outgoing_);
    return out;
}

void BotPlayer::Stop() {
    if (phase_ == BotPhase::Seated || phase_ == BotPhase::Playing) {
        Queue(encode(LeaveRequest{account_.userId, position_}));
        Queue(encode(LogoutRequest{account_.userId, tableKey_}));
    }
    phase_ = phase_ == BotPhase::Refused ? BotPhase::Refused : BotPhase::Done;
    readyAtMs_.reset();
    actAtMs_.reset();
    actedAtMs_.reset();
}

void BotPlayer::OnDatagram(std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
    if (phase_ == BotPhase::Done || phase_ == BotPhase::Refused) return;
    const auto code = gameCode(bytes);
    if (!code) return;
    heardMs_ = nowMs;
    if (phase_ == BotPhase::LoggingIn) {
        // Nothing of a table means anything before the login is accepted.
        if (*code == static_cast<std::int32_t>(GameCode::LoginReply)) {
            if (auto r = decode<LoginReply>(bytes)) OnLoginReply(*r, nowMs);
        }
        return;
    }
    // Chat, gifts and anything unknown do not concern the bot's play and find no handler.
    dispatch_.Dispatch(bytes, nowMs);
}

void BotPlayer::RegisterHandlers() {
    using Now = std::int64_t;
    dispatch_.On<TableSnapshot>([this](const TableSnapshot& r, Now) { OnSnapshot(r); });
    dispatch_.On<PlayerReady>([this](const PlayerReady& r, Now) {
        ready_.insert(r.position);
        if (r.position == position_) readyAtMs_.reset();
    });
    dispatch_.On<PlayerLeft>([this](const PlayerLeft& r, Now nowMs) {
        // Sitting a round out keeps the seat: only the coming deal leaves that player out.
        if (r.reason == LeaveReason::SitsOut) {
            ready_.erase(r.position);
            if (r.position == position_) readySent_ = false;
            return;
        }
        // The server ended the bot's own session (stood up, timed out): log in again.
        if (r.position == position_) {
            ForgetTable();
            Start(nowMs);
            return;
        }
        OnPlayerGone(r.position);
    });
    dispatch_.On<LoginReply>([this](const LoginReply& r, Now nowMs) { OnLoginReply(r, nowMs); });
    dispatch_.On<RoundStart>([this](const RoundStart& r, Now nowMs) { OnRoundStart(r, nowMs); });
    dispatch_.On<BetMade>([this](const BetMade& r, Now nowMs) { OnBetMade(r, nowMs); });
    dispatch_.On<CardsSeen>([this](const CardsSeen& r, Now nowMs) { OnCardsSeen(r, nowMs); });
    dispatch_.On<CompareResult>([this](const CompareResult& r, Now nowMs) { OnCompareResult(r, nowMs); });
    dispatch_.On<PlayerFolded>([this](const PlayerFolded& r, Now nowMs) { OnFolded(r, nowMs); });
    dispatch_.On<RoundEnd>([this](const RoundEnd& r, Now nowMs) { OnRoundEnd(r, nowMs); });
}

void BotPlayer::OnLoginReply(const LoginReply& r, std::int64_t nowMs) {
    probeSentMs_.reset();
    if (phase_ == BotPhase::Seated || phase_ == BotPhase::Playing) {
        // The answer to a probe: the same key means the session lives on.
        if (r.result == 0 && r.tableKey == tableKey_) return;
        ForgetTable();
    }
    loginResult_ = r.result;
    if (r.result != 0) {
        phase_ = BotPhase::Refused;
        return;
    }
    phase_ = BotPhase::Seated;
    ++sessions_;
    position_ = r.player.position;
    tableKey_ = r.tableKey;
    name_ = r.player.name;
    coins_ = r.player.coins;
    ante_ = r.ante;
    tableBlind_ = r.blindUnit;
    tableOpen_ = r.openUnit;
    singleMax_ = r.oneBetMax;
    personalMax_ = r.personalMax;
    seated_[position_] = account_.userId;
    heartbeatMs_ = nowMs;
    readyAtMs_ = nowMs + options_.thinkMs;
}

void BotPlayer::ForgetTable() {
    seated_.clear();
    ready_.clear();
    inRound_.clear();
    readySent_ = false;
    readyAtMs_.reset();
    actAtMs_.reset();
    actedAtMs_.reset();
    probeSentMs_.reset();
    looked_ = false;
    hand_ = {};
}

void BotPlayer::Probe(std::int64_t nowMs) {
    if (probeSentMs_ && nowMs - *probeSentMs_ < kRetryMs) return;
    Queue(encode(LoginRequest{account_.userId, account_.password, position_}));
    probeSentMs_ = nowMs;
}

void BotPlayer::OnSnapshot(const TableSnapshot& r) {
    seated_.clear();
    for (const auto& p : r.players) {
        if (p.userId == 0) continue;
        seated_[p.position] = p.userId;
        if (p.state == 2) ready_.insert(p.position);
    }
    seated_[position_] = account_.userId;
}

void BotPlayer::OnPlayerGone(std::int32_t position) {
    seated_.erase(position);
    ready_.erase(position);
    inRound_.erase(position);
}

void BotPlayer::OnRoundStart(const RoundStart& r, std::int64_t nowMs) {
    // The round deals in those who were ready; the bot follows the round only when it is one of them.
    inRound_ = ready_;
    if (readySent_) inRound_.insert(position_);
    readySent_ = false;
    ready_.clear();
    readyAtMs_.reset();
    looked_ = false;
    hand_ = {};
    ownTurn_ = 0;
    blindUnit_ = tableBlind_;
    openUnit_ = tableOpen_;
    if (!inRound_.contains(position_)) return;
    phase_ = BotPhase::Playing;
    coins_ -= ante_;
    staked_ = ante_;
    TurnPassedTo(r.firstPosition, nowMs);
}

void BotPlayer::OnBetMade(const BetMade& r, std::int64_t nowMs) {
    // The same unit bookkeeping as the table client: a looked bet is in open units.
    if (r.looked) {
        blindUnit_ = r.amount / 2;
        openUnit_ = r.amount;
    } else {
        blindUnit_ = r.amount;
        openUnit_ = 2 * r.amount;
    }
    if (r.bettor == position_) {
        coins_ = r.bettorCoins;
        staked_ += r.amount;
    }
    TurnPassedTo(r.next, nowMs);
}

void BotPlayer::OnCardsSeen(const CardsSeen& r, std::int64_t nowMs) {
    if (r.position != position_ || phase_ != BotPhase::Playing) return;
    looked_ = true;
    hand_ = ReadBotHand({r.cards[0], r.cards[1], r.cards[2]});
    // A look does not end the turn: the bot now chooses its move with its cards in hand.
    if (actedAtMs_) {
        actedAtMs_.reset();
        actAtMs_ = nowMs + options_.thinkMs;
    }
}

void BotPlayer::OnCompareResult(const CompareResult& r, std::int64_t nowMs) {
    if (r.challenger == position_) coins_ = r.challengerCoins;
    inRound_.erase(r.winner == r.challenger ? r.challenged : r.challenger);
    TurnPassedTo(r.next, nowMs);
}

void BotPlayer::OnFolded(const PlayerFolded& r, std::int64_t nowMs) {
    inRound_.erase(r.position);
    TurnPassedTo(r.next, nowMs);
}

void BotPlayer::OnRoundEnd(const RoundEnd& r, std::int64_t nowMs) {
    const bool played = phase_ == BotPhase::Playing;
    if (r.forcedExit != 0) OnPlayerGone(r.forcedExit);
    if (r.forcedExit == 0 && r.winner == position_) coins_ = r.winnerCoins;
    inRound_.clear();
    actAtMs_.reset();
    actedAtMs_.reset();
    phase_ = BotPhase::Seated;
    if (played) {
        ++roundsPlayed_;
        MaybeChat();
        // Like the table client, a bot whose coins no longer cover 120 antes gets up.
        if ((options_.rounds > 0 && roundsPlayed_ >= options_.rounds) || coins_ < 120 * ante_) {
            Stop();
            return;
        }
    }
    // A bot that sat the round out readies for the next one as well.
    readyAtMs_ = nowMs + options_.thinkMs;
}

void BotPlayer::TurnPassedTo(std::int32_t next, std::int64_t nowMs) {
    actedAtMs_.reset();
    actAtMs_.reset();
    if (phase_ != BotPhase::Playing || next != position_ || !inRound_.contains(position_)) return;
    // The last player left has won: the round end is on its way, and a move now would come late.
    if (inRound_.size() < 2) return;
    ++ownTurn_;
    actAtMs_ = nowMs + options_.thinkMs;
}

std::optional<std::uint32_t> BotPlayer::CompareTarget() const {
    // The first player still in the round after the bot, in position order, wrapping around.
    auto it = inRound_.upper_bound(position_);
    for (std::size_t i = 0; i < inRound_.size(); ++i, ++it) {
        if (it == inRound_.end()) it = inRound_.begin();
        if (*it == position_) continue;
        if (auto seat = seated_.find(*it); seat != seated_.end()) return seat->second;
    }
    return std::nullopt;
}

void BotPlayer::Act(std::int64_t nowMs) {
    const auto target = CompareTarget();
    BotSituation s;
    s.looked = looked_;
    s.hand = hand_;
    s.ownTurn = ownTurn_;
    s.blindUnit = blindUnit_;
    s.openUnit = openUnit_;
    s.singleMax = singleMax_;
    s.coins = coins_;
    s.opponents = target ? static_cast<int>(inRound_.size()) - 1 : 0;
    s.dice = static_cast<int>(dice_() % 100);
    s.stakeLeft = personalMax_ - staked_;
    const BotDecision d = DecideTurn(s);
    switch (d.move) {
    case BotMove::Look:
        Queue(encode(LookRequest{account_.userId, position_, tableKey_}));
        break;
    case BotMove::Follow:
    case BotMove::Raise:
        Queue(encode(BetRequest{account_.userId, position_, tableKey_, d.amount, looked_}));
        break;
    case BotMove::Compare:
        Queue(encode(CompareRequest{account_.userId, tableKey_, *target}));
        break;
    case BotMove::Fold:
        Queue(encode(FoldRequest{account_.userId, position_, tableKey_}));
        break;
    }
    actedAtMs_ = nowMs;
}

void BotPlayer::SendReady(std::int64_t nowMs) {
    // A ready that went unanswered may have gone to a server that no longer knows the bot.
    if (readySent_) Probe(nowMs);
    Queue(encode(ReadyRequest{account_.userId, tableKey_, position_}));
    readySent_ = true;
    readyAtMs_ = nowMs + kRetryMs;
}

void BotPlayer::MaybeChat() {
    if (static_cast<int>(dice_() % 100) >= options_.chatPercent) return;
    const std::string text = Utf8ToGbk(kChatLines[dice_() % kChatLines.size()]);
    Queue(encode(TableChat{account_.userId, name_, tableKey_, text}));
}

void BotPlayer::Tick(std::int64_t nowMs) {
    switch (phase_) {
    case BotPhase::Done:
    case BotPhase::Refused:
        return;
    case BotPhase::LoggingIn:
        if (nowMs - loginSentMs_ >= kRetryMs) Start(nowMs);
        return;
    case BotPhase::Seated:
    case BotPhase::Playing:
        break;
    }
    if (nowMs - heardMs_ >= kProbeMs) Probe(nowMs);
    if (nowMs - heartbeatMs_ >= kHeartbeatMs) {
        Queue(encode(Heartbeat{account_.userId, tableKey_}));
        heartbeatMs_ = nowMs;
    }
    if (phase_ == BotPhase::Seated && readyAtMs_ && nowMs >= *readyAtMs_) SendReady(nowMs);
    if (actAtMs_ && nowMs >= *actAtMs_) {
        actAtMs_.reset();
        Act(nowMs);
    } else if (actedAtMs_ && nowMs - *actedAtMs_ >= kStallMs) {
        Queue(encode(FoldRequest{account_.userId, position_, tableKey_}));
        actedAtMs_.reset();
    }
}

} // namespace zjh::server
