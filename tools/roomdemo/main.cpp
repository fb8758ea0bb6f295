// Demonstration of the room panel without a room service: the records a service would send are
// handed to the panel directly, so the panel shows gifts, recipients, chat lines from three users
// (pictures included, one of them missing) and both video windows idle.
//
//   roomdemo [--app-dir DIR] [--grab FILE.png] [--quit-after MS]
#include "platform/gui/Fonts.h"
#include "room/TEwebView.h"
#include "room/TfrmMainForm.h"
#include "room/uavProtocol.h"
#include "util/Gbk.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

namespace zjh::demo {
namespace {

std::string Gbk(const char* utf8) {
    return toGbk(QString::fromUtf8(utf8));
}

wire::Bytes LoginReply() {
    RoomLoginReply reply;
    reply.roomUserId = 900;
    reply.coins = 5000;
    reply.connId = 1;
    reply.speakers = {SpeakerSlot{7001, 0, ""}, SpeakerSlot{7002, 0, ""}};
    const char* names[] = {"玫瑰", "跑车", "钻戒", "蛋糕", "香吻", "鲜花", "别墅", "游艇", "金币", "红包"};
    reply.gifts.count = 10;
    for (int i = 0; i < 10; ++i)
        reply.gifts.entries[static_cast<std::size_t>(i)] =
            GiftEntry{101 + i, 100 * (i + 1), Gbk(names[i]), Gbk("个")};
    return encode(reply);
}

wire::Bytes UserList() {
    RoomUserList list;
    list.userIds = {11, 12, 13, 900, 0, 0};
    list.names = {Gbk("张三"), Gbk("李四<b>"), Gbk("王五"), "me", "", ""};
    list.count = 4;
    return encode(list);
}

wire::Bytes Chat(std::int32_t sender, const char* text) {
    return encodeRelayed(RoomChat{0, sender, Gbk(text)});
}

} // namespace
} // namespace zjh::demo

int main(int argc, char** argv) {
    using namespace zjh;
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    QCommandLineParser parser;
    parser.addOption({"app-dir", "folder with tvskin/, face/, Gift/, pic/", "dir"});
    parser.addOption({"grab", "save the panel as a picture", "file"});
    parser.addOption({"quit-after", "quit after so many milliseconds", "ms"});
    parser.process(app);

    RoomSetup setup;
    if (parser.isSet("app-dir")) setup.appDir = QDir(parser.value("app-dir")).absolutePath() + "/";
    TfrmMainForm panel(nullptr, setup);
    panel.setWindowTitle(QStringLiteral("房间"));
    panel.HandleRoomMessage(demo::LoginReply());
    panel.HandleRoomMessage(demo::UserList());
    panel.HandleRoomMessage(demo::Chat(900, "我也来"));
    panel.HandleRoomMessage(demo::Chat(12, "<b>不是粗体</b> & \"引号\""));
    // Lines with head pictures, as the table's templates write them; face/999.png does not exist.
    panel.ChatView().AppendHtml(
        QStringLiteral("<IMG src=\"[[[APPPATH]]]face/1.png\" width=20 height=20>张三: 大家好"));
    panel.ChatView().AppendHtml(QStringLiteral("<IMG src=\"[[[APPPATH]]]face/999.png\">王五: 跟一把！"));
    panel.show();

    if (parser.isSet("grab")) {
        QTimer::singleShot(500, &panel, [&] { panel.grab().save(parser.value("grab")); });
    }
    if (parser.isSet("quit-after"))
        QTimer::singleShot(parser.value("quit-after").toInt(), &app, &QApplication::quit);
    return app.exec();
}
