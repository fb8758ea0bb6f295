/*
 * Runs the login dialog. The constructor fills the fields from the user's settings or the
 * installation's defaults, B_OkClick accepts only when the user id, address and port parse, and
 * Choice parses the same fields again into a LoginChoice. AskLogin ties these together modally
 * and, once the dialog is accepted, saves everything but the password through SaveLoginChoice.
 * ShowLast refills the fields after a refusal.
 */
#include "app/TFrmLoginForm.h"

#include "platform/net/IsNetFunc.h"
#include "util/Guard.h"
#include "util/Logging.h"
#include "util/UserSettings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zjh {
namespace {

std::optional<std::int64_t> integer(const QString& text) {
    bool ok = false;
    // Blanks around the number are dropped; an empty or non-numeric field gives nothing.
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(v) : std::nullopt;
}

// A user id is a 32-bit number other than -1, which the dialog has always read as "not a number".
std::optional<std::uint32_t> userIdOf(const QString& text) {
    // Both the signed and the unsigned 32-bit forms are taken: -2 comes out as 4294967294. -1 and
    // anything outside [-2147483648, 4294967295] are refused.
    const auto v = integer(text);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
        *v > std::numeric_limits<std::uint32_t>::max() || *v == -1)
        return std::nullopt;
    return static_cast<std::uint32_t>(*v);
}

std::optional<std::uint16_t> portOf(const QString& text) {
    const auto v = integer(text);
    // Port 0 and anything above 65535 are refused, so the cast below never narrows a value.
    if (!v || *v < 1 || *v > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(*v);
}

std::optional<std::uint32_t> addressOf(const QString& text) {
    return IsNetFunc::ParseAddress(text.trimmed().toStdString());
}

} // namespace

TFrmLoginForm::TFrmLoginForm(const QString& settingsFile, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("斗地主 登录"));
    setFixedSize(411, 228);

    // The values this user entered last, else the installation's defaults. A password is never
    // kept in the user's file: only the installation's default is offered.
    const UserSettings settings(settingsFile);
    const auto setting = [&](const char* key, const char* fallback) {
        return QString::fromStdString(settings.Read("Login", key, fallback));
    };

    E_UserId = new QLineEdit(setting("UserId", "1001"));
    E_Password = new QLineEdit(QString::fromStdString(settings.ReadDefault("Login", "Password", "")));
    E_Password->setEchoMode(QLineEdit::Password);
    E_Pos = new QLineEdit(setting("Position", "6"));
    E_IP = new QLineEdit(setting("Server", "127.0.0.1"));
    E_Port = new QLineEdit(setting("Port", "41101"));
    L_state = new QLabel(QStringLiteral("请输入帐号及密码"));
    B_Ok = new QPushButton(QStringLiteral("登录"));
    B_Cancel = new QPushButton(QStringLiteral("退出"));
    B_Ok->setDefault(true);

    auto* box = new QGroupBox;
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("用户名：")), 0, 0);
    grid->addWidget(E_UserId, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密码：")), 1, 0);
    grid->addWidget(E_Password, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("位置：")), 2, 0);
    grid->addWidget(E_Pos, 2, 1);
    grid->addWidget(L_state, 3, 0, 1, 2);

    auto* server = new QGridLayout;
    server->addWidget(new QLabel(QStringLiteral("服务器：")), 0, 0);
    server->addWidget(E_IP, 0, 1);
    server->addWidget(new QLabel(QStringLiteral("端口：")), 0, 2);
    server->addWidget(E_Port, 0, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_Ok);
    buttons->addWidget(B_Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(server);
    layout->addLayout(buttons);

    connect(B_Ok, &QPushButton::clicked, this,
            [this] { Guarded(LogApp(), "login ok", [this] { B_OkClick(); }); });
    // Cancel rejects the dialog, so exec returns something other than Accepted and AskLogin gives
    // nothing.
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmLoginForm::B_OkClick() {
    // Shows why the field is refused and selects its text, so the next keystrokes replace it.
    const auto refuse = [this](QLineEdit* field, const QString& message) {
        L_state->setText(message);
        field->setFocus();
        field->selectAll();
    };
    // The fields are checked in the order user id, address, port, so only the first wrong one is
    // marked. The position is not checked here.
    if (!userIdOf(E_UserId->text())) return refuse(E_UserId, QStringLiteral("请输入正确的用户名！"));
    if (!addressOf(E_IP->text())) return refuse(E_IP, QStringLiteral("请输入正确的服务器地址！"));
    if (!portOf(E_Port->text())) return refuse(E_Port, QStringLiteral("请输入正确的端口（1-65535）！"));
    accept();
}

LoginChoice TFrmLoginForm::Choice() const {
    LoginChoice c;
    // Each field is parsed again here. value_or(0) only matters when the dialog was not accepted,
    // since an accepted one passed these checks.
    c.serverAddress = addressOf(E_IP->text()).value_or(0);
    c.serverPort = portOf(E_Port->text()).value_or(0);
    c.userId = userIdOf(E_UserId->text()).value_or(0);
    // A position outside the 32-bit signed range, such as 3000000000, comes out as 0, like one
    // that is not a number.
    const auto position = integer(E_Pos->text());
    c.position = position && *position >= std::numeric_limits<std::int32_t>::min() &&
                         *position <= std::numeric_limits<std::int32_t>::max()
                     ? static_cast<std::int32_t>(*position)
                     : 0;
    c.password = E_Password->text().toStdString();
    return c;
}

void TFrmLoginForm::ShowLast(const LoginChoice& last) {
    E_IP->setText(QString::fromStdString(IsNetFunc::AddressToStr(last.serverAddress)));
    E_Port->setText(QString::number(last.serverPort));
    E_UserId->setText(QString::number(last.userId));
    E_Pos->setText(QString::number(last.position));
    E_Password->clear();
    // Focus goes to the emptied password, the one field left to type before pressing OK.
    E_Password->setFocus();
    L_state->setText(QStringLiteral("帐号或者密码错误，请重新输入"));
}

bool SaveLoginChoice(const QString& settingsFile, const LoginChoice& choice) {
    UserSettings settings(settingsFile);
    const bool saved = settings.Write("Login", {{"Server", IsNetFunc::AddressToStr(choice.serverAddress)},
                                                {"Port", std::to_string(choice.serverPort)},
                                                {"UserId", std::to_string(choice.userId)},
                                                {"Position", std::to_string(choice.position)}});
    // A failed write is logged and reported as false, but the caller may go on with the values.
    if (!saved) qCWarning(LogApp) << "the login values could not be saved in" << UserSettingsFile();
    return saved;
}

std::optional<LoginChoice> AskLogin(const QString& settingsFile, QWidget* parent, const LoginChoice* last) {
    TFrmLoginForm dialog(settingsFile, parent);
    if (last) dialog.ShowLast(*last);
    // exec blocks until OK accepts the dialog or Cancel, Escape or closing the window rejects it.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const LoginChoice choice = dialog.Choice();
    // The save's result is not checked: the choice is returned even when it could not be kept.
    SaveLoginChoice(settingsFile, choice);
    return choice;
}

} // namespace zjh
