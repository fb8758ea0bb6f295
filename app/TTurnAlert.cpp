#include "app/TTurnAlert.h"

#include "app/TableView.h"
#include "table/TZjhWave.h"
#include "table/TableOptions.h"

#include <QApplication>
#include <QWidget>

namespace zjh {

TTurnAlert::TTurnAlert(TableView& view, const TableOptions& options) : v_(view), options_(options) {
    WindowActive = [this] { return v_.window->isActiveWindow(); };
    // 0: the hint stays until the player comes to the window.
    AskAttention = [](QWidget* window) { QApplication::alert(window, 0); };
}

void TTurnAlert::OwnTurnBegan() {
    if (!options_.TurnAlert() || WindowActive()) return;
    AskAttention(v_.window);
    v_.wave().PlayTurn();
}

} // namespace zjh
