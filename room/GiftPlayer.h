#pragma once
// Starts the gift animation player: the program with one argument, the full path of the gift's
// animation, as an argument list and never through a shell, so no name or id can turn into a
// command. At most one player runs at a time; a gift that comes meanwhile gets no animation.
#include <QObject>
#include <QString>
#include <cstdint>

class QProcess;

namespace zjh {

class GiftPlayer final : public QObject {
public:
    // `program` is the player, `appDir` (with a trailing "/") holds Gift/ and is its working folder.
    GiftPlayer(QString program, QString appDir, QObject* parent = nullptr);
    ~GiftPlayer() override;

    // Starts the player for "Gift/<id>.swf" unless one still runs, without waiting for it. False
    // when it was not started; the caller ignores that.
    bool Play(std::int32_t giftId);
    bool Running() const;
    // Players started since creation.
    int Started() const { return started_; }

private:
    QString program_;
    QString appDir_;
    QProcess* process_ = nullptr;
    int started_ = 0;
};

} // namespace zjh
