/*
 * Keyboard shortcuts and hover hints for the table's sprite buttons. An event filter on the window
 * catches key presses, and one on the sprite manager catches tooltip events. A key clicks its
 * button only while that button is visible and enabled. C starts a two-key step: numbered badges
 * appear beside the usable compare buttons, and the next digit clicks one of them. Q folds through
 * the fold button, or, out of turn during a round, after Confirm agrees.
 */
#include "app/TTableKeys.h"

#include "app/THandNames.h"
#include "app/TRoundFlow.h"
#include "app/TableBoxes.h"
#include "app/TableView.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Manager.h"
#include "table/TZjhUser.h"
#include "table/TZjhWave.h"
#include "util/Guard.h"
#include "util/Logging.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QWidget>

namespace zjh {
namespace {

bool usable(const TD2_Base* b) {
    return b && b->Visible() && b->Enabled();
}

// A key is its button pressed: whatever the button's click does, the key does.
bool press(TD2_Base* b) {
    if (!usable(b)) return false;
    b->Click();
    return true;
}

} // namespace

// The window is the parent, so the filter is deleted with it. One badge is added per entry of
// numbers_, each tied to the compare button with the same index, and all start hidden.
TTableKeys::TTableKeys(TableView& view) : QObject(view.window), v_(view) {
    Confirm = [this](const QString& text) { return AskYesNo(v_.window, QStringLiteral("弃牌"), text); };
    hints_ = {
        {v_.followButton, QStringLiteral("跟注（F）")},     {v_.lookButton, QStringLiteral("看牌（L）")},
        {v_.foldButton, QStringLiteral("弃牌（Q）")},       {v_.readyButton, QStringLiteral("开始（空格）")},
        {v_.chipUpButton, QStringLiteral("加注一档（R）")}, {v_.chipDownButton, QStringLiteral("减注一档")},
        {v_.chipMinButton, QStringLiteral("最小注")},       {v_.chipMaxButton, QStringLiteral("最大注")},
    };
    for (int k = 0; k < 5; ++k)
        hints_.push_back({v_.compareButtons[static_cast<std::size_t>(k)],
                          QStringLiteral("比牌（C，再按 %1）").arg(k + 1)});
    for (std::size_t k = 0; k < numbers_.size(); ++k) {
        numbers_[k] = v_.manager->Layers().Add<THandBadge>(*v_.compareButtons[k]);
        numbers_[k]->SetVisible(false);
    }
    v_.chatInput->setToolTip(QStringLiteral("聊天（回车到这里，Esc 回到牌桌）"));
    // A click on the table takes the keys back from the chat line.
    v_.manager->setFocusPolicy(Qt::ClickFocus);
    v_.manager->setMouseTracking(true);
    v_.window->installEventFilter(this);
    v_.manager->installEventFilter(this);
}

bool TTableKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == v_.manager) return ShowHint(event);
    // Any other event, and any key sent to another object, is passed on untouched.
    if (event->type() != QEvent::KeyPress || watched != v_.window) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Holding a key down must not bet again and again.
    if (key->isAutoRepeat()) return false;
    bool used = false;
    // used stays false unless Key returns, and then the key is passed on.
    Guarded(LogApp(), "table key", [&] { used = Key(key->key(), key->modifiers()); });
    return used;
}

bool TTableKeys::Key(int key, Qt::KeyboardModifiers modifiers) {
    // Shortcuts with Ctrl, Alt or Meta belong to others.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (awaitingSeat_) {
        // Any key ends the wait for a seat number. Digits 1 to 5 click compare buttons 0 to 4 and
        // are used even when that button is not usable. Escape only cancels, and every other key
        // goes on to its usual action.
        AwaitSeat(false);
        if (key >= Qt::Key_1 && key <= Qt::Key_5) {
            const int seat = key - Qt::Key_1;
            if (TD2_Button* b = v_.compareButtons[static_cast<std::size_t>(seat)]; usable(b)) b->Click();
            return true;
        }
        if (key == Qt::Key_Escape) return true;
    }
    switch (key) {
    case Qt::Key_F:
        // Each shortcut is used even when its button cannot be pressed.
        press(v_.followButton);
        return true;
    case Qt::Key_R:
        press(v_.chipUpButton);
        return true;
    case Qt::Key_L:
        press(v_.lookButton);
        return true;
    case Qt::Key_C:
        // The wait starts only if at least one compare button can be pressed.
        for (const TD2_Button* b : v_.compareButtons)
            if (usable(b)) {
                AwaitSeat(true);
                break;
            }
        return true;
    case Qt::Key_Q:
        Fold();
        return true;
    case Qt::Key_M:
        v_.wave().SetSoundOn(!v_.wave().SoundOn());
        return true;
    case Qt::Key_Space:
        press(v_.readyButton);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves the keys to the chat line, and Escape gives them back to the table.
        v_.chatInput->setFocus(Qt::ShortcutFocusReason);
        return true;
    case Qt::Key_Escape:
        v_.manager->setFocus(Qt::ShortcutFocusReason);
        return true;
    default:
        return false;
    }
}

void TTableKeys::Fold() {
    // A usable fold button folds at once, with no question asked.
    if (press(v_.foldButton)) return;
    // Out of turn the server still takes a fold, so the key asks first: it is easily hit.
    const bool inRound = v_.round->RoundRunning() && v_.Seat(kLocalSeat).PlayState() == TZjhUser::PlayPlaying;
    // After confirming, the fold button is clicked directly, even though it is not usable.
    if (inRound && Confirm(QStringLiteral("现在不是您的回合，确定要弃牌吗？"))) v_.foldButton->Click();
}

void TTableKeys::AwaitSeat(bool on) {
    awaitingSeat_ = on;
    for (std::size_t k = 0; k < numbers_.size(); ++k) {
        const TD2_Button* b = v_.compareButtons[k];
        const bool shown = on && usable(b);
        if (shown) {
            // Right of the button, on its middle line.
            const QRect button = b->PaintBounds();
            // The badge is placed 14 pixels right of the button and 9 below its middle line.
            numbers_[k]->PlaceName(QString::number(k + 1), button.right() + 14, button.center().y() + 9);
        }
        numbers_[k]->SetVisible(shown);
    }
}

QString TTableKeys::SeatNumber(int k) const {
    const THandBadge* number = numbers_.at(static_cast<std::size_t>(k));
    // Only a showing badge reports its caption; a hidden one gives empty text.
    return number->Showing() ? number->Caption() : QString();
}

QString TTableKeys::HintOf(const TD2_Base* sprite) const {
    for (const auto& [s, text] : hints_)
        if (s == sprite) return text;
    return {};
}

// The first visible sprite under the pointer shows its hint. Hits ignore Enabled, so disabled
// buttons still show one. With no hit, any tooltip is hidden. Both cases return true, so the
// manager never handles the tooltip itself.
bool TTableKeys::ShowHint(QEvent* event) {
    auto* help = static_cast<QHelpEvent*>(event);
    for (const auto& [sprite, text] : hints_) {
        if (sprite && sprite->Visible() && sprite->HitTest(help->pos().x(), help->pos().y())) {
            QToolTip::showText(help->globalPos(), text, v_.manager);
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

} // namespace zjh
