/*
 * Each box is built by hand with its own buttons and run modally. The question boxes turn the
 * button that closed them into a bool, so anything but the accepting button reads as false.
 * SeatLostText only picks a sentence for a leave reason.
 */
#include "app/TableBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace zjh {

bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    // 否 is both the default and the escape button, so Enter, Esc or closing the box all answer no.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QString SeatLostText(LeaveReason why) {
    switch (why) {
    case LeaveReason::Absent:
        return QStringLiteral("您很久没有准备，已离开座位。");
    case LeaveReason::LoggedInElsewhere:
        return QStringLiteral("您的帐号已在别处登录，这里的座位已结束。");
    case LeaveReason::Silent:
    case LeaveReason::NoSession:
        return QStringLiteral("与游戏服务器的连接中断过，您的座位已结束。");
    // Left and SitsOut fall through to the general sentence after the switch, as would any value
    // not listed.
    case LeaveReason::Left:
    case LeaveReason::SitsOut:
        break;
    }
    return QStringLiteral("您已离开座位。");
}

bool AskSitAgain(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::NoButton, parent);
    box.setInformativeText(QStringLiteral("要重新入座吗？"));
    QPushButton* again = box.addButton(QStringLiteral("重新入座"), QMessageBox::AcceptRole);
    QPushButton* close = box.addButton(QStringLiteral("关闭"), QMessageBox::RejectRole);
    box.setDefaultButton(again);
    // Esc or closing the box clicks 关闭, so only an explicit choice of 重新入座 returns true.
    box.setEscapeButton(close);
    box.exec();
    return box.clickedButton() == again;
}

void TellNoLoginAnswer(QWidget* parent, int seconds) {
    QMessageBox::warning(
        parent, QStringLiteral("提示"),
        QStringLiteral("游戏服务器 %1 秒内没有回应登录，请检查服务器地址和端口，或稍后再试。").arg(seconds));
}

} // namespace zjh
