#pragma once
// The login dialog shown when the client starts without a launch argument, and again after the
// server refused the account or password. It shows the values this user's last accepted dialog
// saved in the user's settings (never the password), else the defaults of config/Login.ini in the
// executable folder; nothing about an account is built in.
#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zjh {

struct LoginChoice {
    std::uint32_t serverAddress = 0; // the 32-bit address form
    std::uint16_t serverPort = 0;
    std::uint32_t userId = 0;
    std::int32_t position = 0; // 0 when the field is not a number
    std::string password;      // UTF-8, as typed
};

class TFrmLoginForm final : public QDialog {
public:
    // `settingsFile` holds the defaults in section [Login]: Server, Port, UserId, Position, Password.
    explicit TFrmLoginForm(const QString& settingsFile, QWidget* parent = nullptr);

    // What was entered; only meaningful after the dialog was accepted.
    LoginChoice Choice() const;
    // Shows what was tried last, with an empty password to retype.
    void ShowLast(const LoginChoice& last);

    // Accepts when the user id, the server address and the port are valid; otherwise says which is
    // wrong in the status line and puts the cursor there.
    void B_OkClick();

    QLineEdit* E_UserId = nullptr;
    QLineEdit* E_Password = nullptr;
    QLineEdit* E_Pos = nullptr;
    QLineEdit* E_IP = nullptr;
    QLineEdit* E_Port = nullptr;
    QLabel* L_state = nullptr;
    QPushButton* B_Ok = nullptr;
    QPushButton* B_Cancel = nullptr;
};

// Keeps the server, port, user id and position of an accepted dialog in the user's settings, for
// the next start; `settingsFile` is the installation's file of defaults. False when not saved.
bool SaveLoginChoice(const QString& settingsFile, const LoginChoice& choice);

// Shows the dialog modally; nothing when it was cancelled. An accepted dialog's values are saved.
// With `last`, the fields show the server, port, user id and position tried last and the password
// is to be typed again.
std::optional<LoginChoice> AskLogin(const QString& settingsFile, QWidget* parent = nullptr,
                                    const LoginChoice* last = nullptr);

} // namespace zjh
