// Demonstration of the table model without a server: six seats filled as a round would leave them
// (heads, names, titles, coins, cards face up, face down and greyed, every mark, a countdown),
// then the result panel over the table.
//
//   tabledemo [--app-dir DIR] [--grab-seats FILE.png] [--grab-result FILE.png] [--quit-after MS]
//
// Pictures come from the installation in DIR (the executable's folder by default); missing ones
// are drawn by StandIns.cpp.
#include "StandIns.h"
#include "platform/gui/Fonts.h"
#include "sprite/TD2_Manager.h"
#include "table/SeatGeometry.h"
#include "table/TCardMng.h"
#include "table/THeadImgMng.h"
#include "table/TZjhCommon.h"
#include "table/TZjhEndScreen.h"
#include "table/TZjhUser.h"
#include "util/Gbk.h"
#include "util/TsFunction.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include <memory>

int main(int argc, char** argv) {
    using namespace zjh;
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    QCommandLineParser parser;
    parser.addOption({"app-dir", "folder with zjh/, face/", "dir"});
    parser.addOption({"grab-seats", "save the table with its seats", "file"});
    parser.addOption({"grab-result", "save the table with the result panel", "file"});
    parser.addOption({"quit-after", "quit after so many milliseconds", "ms"});
    parser.process(app);

    const QString appDir =
        parser.isSet("app-dir") ? QDir(parser.value("app-dir")).absolutePath() + "/" : TsFunction::AppPath();
    demo::WriteMissingStandIns(appDir);
    // The rank file, the faces and the marks are found from the current directory.
    QDir::setCurrent(appDir);
    const QString skin = appDir + "zjh/skin/";

    constexpr int W = 808, H = 640;
    TZjhCommon common(QDir(appDir + "config").absolutePath().toStdString());
    const TCardMng cards(skin + "poker.bmp");
    const THeadImgMng heads;
    TD2_Manager table;
    // Room below the table area for the local seat's labels, as the window has.
    table.resize(W, H + 40);
    table.SetColor(QColor(20, 90, 50));
    table.setWindowTitle(QStringLiteral("牌桌"));

    const TSeatContext context{cards, heads, common, TTimerSource::Ui(), skin};
    std::array<std::unique_ptr<TZjhUser>, 6> seats;
    const char* names[] = {"张三", "李四", "王五", "赵六", "钱七", "我自己"};
    const std::int32_t coins[] = {800, 5200, 12000, 150000, 0, 36000};
    for (int i = 0; i < 6; ++i) {
        auto& seat = seats[static_cast<std::size_t>(i)];
        seat = std::make_unique<TZjhUser>(table.Layers(), context);
        seat->SetSeatIndex(i);
        seat->SetShown(false);
        seat->SetCardsVisible(false);
        seat->SetPlayer(100 + static_cast<std::uint32_t>(i), toGbk(QString::fromUtf8(names[i])), coins[i], i,
                        static_cast<std::uint8_t>(i));
        seat->SetShown(true);
        seat->StartCountdown(0, false);
    }
    seats[5]->SetLabelAlignment(2);
    for (int i = 0; i < 6; ++i)
        seats[static_cast<std::size_t>(i)]->Layout(SeatAnchor(i, W, H));

    // A round in progress: the player looked (faces up), seats 1, 2 and 4 still blind, seat 3
    // folded after looking, seat 0 ready for the next round; seat 4 has just followed and seat 1
    // is on turn.
    seats[5]->SetCardValues(12, 25, 38);
    seats[5]->ShowCards(TZjhUser::CardMode::FaceUp);
    // As the round start does it: backs for cards nobody has seen, then shown.
    for (int i : {1, 2, 4}) {
        seats[static_cast<std::size_t>(i)]->ShowCards(TZjhUser::CardMode::FaceDown);
        seats[static_cast<std::size_t>(i)]->SetCardsVisible(true);
    }
    seats[2]->SetMark(TZjhUser::MarkKind::Looked);
    seats[3]->SetCardValues(3, 17, 44);
    seats[3]->ShowCards(TZjhUser::CardMode::FaceUp);
    seats[3]->ShowCards(TZjhUser::CardMode::Greyed);
    seats[3]->SetMark(TZjhUser::MarkKind::Looked);
    seats[3]->SetMark(TZjhUser::MarkKind::Lost);
    seats[0]->ShowReadyMark(TZjhUser::ReadyMode::Ready);
    seats[4]->ShowReadyMark(TZjhUser::ReadyMode::Follow);
    seats[1]->StartCountdown(30, true);

    TZjhEndScreen panel(table.Layers(), skin + "end.bmp", skin + "Ok.bmp");
    panel.ShowPanel(false);
    panel.Place({W / 2 - 121, H / 2 - 183, 242, 166});
    table.show();

    QTimer::singleShot(600, &table, [&] {
        if (parser.isSet("grab-seats")) table.grab().save(parser.value("grab-seats"));
        RoundEnd end;
        for (int i = 0; i < 6; ++i)
            end.rows[static_cast<std::size_t>(i)] = {i, i == 5 ? 450 : (i == 0 ? 0 : -90)};
        panel.SetResult(end, [&](std::int32_t position) {
            for (const auto& seat : seats)
                if (seat->UserId() != 0 && seat->ServerPosition() == position)
                    return fromGbk(seat->GetName());
            return QString();
        });
        panel.ShowPanel(true);
        if (parser.isSet("grab-result")) {
            QTimer::singleShot(100, &table, [&] { table.grab().save(parser.value("grab-result")); });
        }
    });
    if (parser.isSet("quit-after"))
        QTimer::singleShot(parser.value("quit-after").toInt(), &app, &QApplication::quit);
    return app.exec();
}
