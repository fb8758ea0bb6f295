#include "room/GiftPlayer.h"

#include <QProcess>

namespace zjh {

GiftPlayer::GiftPlayer(QString program, QString appDir, QObject* parent)
    : QObject(parent), program_(std::move(program)), appDir_(std::move(appDir)),
      process_(new QProcess(this)) {
    // The player's output is of no interest and must not pile up in this process.
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    process_->setStandardInputFile(QProcess::nullDevice());
    connect(process_, &QProcess::started, this, [this] { ++started_; });
}

GiftPlayer::~GiftPlayer() {
    // An animation still playing ends with the panel instead of outliving the client.
    if (Running()) {
        process_->kill();
        process_->waitForFinished(1000);
    }
}

bool GiftPlayer::Running() const {
    return process_->state() != QProcess::NotRunning;
}

bool GiftPlayer::Play(std::int32_t giftId) {
    if (Running()) return false;
    process_->setProgram(program_);
    process_->setArguments({appDir_ + QStringLiteral("Gift/%1.swf").arg(giftId)});
    process_->setWorkingDirectory(appDir_);
    // Not waited for: a player that fails to start reports it later and is ignored.
    process_->start(QIODevice::NotOpen);
    return Running();
}

} // namespace zjh
