#pragma once
// Calls the player to the table when the turn begins while the window is not the active one (behind
// another window, on another desktop, minimised): the window asks the window system for attention
// (the urgency hint; a task bar entry flashes) and the turn sound plays. The window is never raised
// or focused by force. The player's turn alert option switches it off.
#include <functional>

class QWidget;

namespace zjh {

struct TableView;
class TableOptions;

class TTurnAlert final {
public:
    TTurnAlert(TableView& view, const TableOptions& options);

    // The player's turn has begun.
    void OwnTurnBegan();

    // Whether the table window is the active one; the window's own answer by default.
    std::function<bool()> WindowActive;
    // Asks for attention until the window is activated; QApplication::alert by default.
    std::function<void(QWidget*)> AskAttention;

private:
    TableView& v_;
    const TableOptions& options_;
};

} // namespace zjh
