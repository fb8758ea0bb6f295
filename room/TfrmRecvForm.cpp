/*
 * Builds one speaker slot's controls and skin, routes the engine receiver's frames to the video
 * picture, and drives the volume meter from a timer. The panel calls SetUser and SetNick as the
 * slot changes hands, StartReceive and StopReceive around the receiver's run, and SetSender while
 * the player speaks. MeterTick then reads the level from the sender for the player's own slot and
 * from the receiver for everyone else. Frames are copied into a fixed buffer, flipped and turned
 * to RGB before VideoView paints them; the meter is composed off-screen and redrawn only when its
 * percentage changes.
 */
#include "room/TfrmRecvForm.h"

#include "platform/gui/Fonts.h"
#include "platform/gui/Picture.h"
#include "platform/gui/SkinButton.h"
#include "room/RoomSkin.h"
#include "room/RoomTimings.h"
#include "room/VideoView.h"
#include "util/Guard.h"
#include "util/Logging.h"
#include "util/TsTimer.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <algorithm>
#include <cstring>

namespace zjh {
namespace {

// A top-left aligned label used to hold a picture; the parent widget owns it.
QLabel* MakePicture(QWidget* parent, const char* name, QRect geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A checkable skin button owned by the parent, used for the slot's two switches.
SkinButton* MakeToggle(QWidget* parent, const char* name, QRect geometry) {
    auto* button = new SkinButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setCheckable(true);
    return button;
}

} // namespace

TfrmRecvForm::TfrmRecvForm(QWidget* parent, const RoomSetup& setup, std::function<std::uint32_t()> ownUserId)
    : QWidget(parent), ownUserId_(std::move(ownUserId)) {
    BuildControls();
    // appDir is joined without a separator, so it must already end with one for the skin and meter
    // paths to resolve.
    const QString skinDir = setup.appDir + QStringLiteral("tvskin/");
    skin_ = SkinRoomWindow(*this, *image_back, skinDir, QStringLiteral("rv_video.ini"));

    receiver_ = setup.Engine().CreateZelAvReceiver();
    // The receiver may outlive the window inside an engine: a late frame must not reach it.
    receiver_->SetOnFrame([self = QPointer<TfrmRecvForm>(this)](const AvFrame& frame) {
        if (self) self->ShowFrame(frame);
    });

    LoadMeterPictures(skinDir);

    // The meter timer is owned by this window; each tick runs MeterTick under Guarded with a label
    // for the room log.
    Timer1 = new TsTimer(this);
    Timer1->SetOnTimer(
        [this](TsTimer*) { Guarded(LogRoom(), "volume meter tick", [this] { MeterTick(); }); });
    Timer1->SetInterval(static_cast<int>(room_timing::kMeterTick.count()));
    // The slot starts free: the meter waits for a speaker.
    Timer1->SetEnabled(false);

    const QImage idle = LoadPicture(setup.idleVideoPicture);
    if (!idle.isNull()) img_Video->SetPicture(idle);

    // DrawFrame copies every frame into this buffer, so it is sized once to a full frame and
    // zeroed.
    frameBuffer_.assign(kAvFrameBytes, 0);
}

TfrmRecvForm::~TfrmRecvForm() {
    // The timer stops first so no meter tick reaches the sender or receiver while they are
    // released; the sender is dropped before the receiver is stopped and dropped.
    Timer1->SetEnabled(false);
    sender_.reset();
    Guarded(LogRoom(), "receive window close", [this] { receiver_->Stop(); });
    receiver_.reset();
}

void TfrmRecvForm::BuildControls() {
    resize(210, 208);
    image_back = MakePicture(this, "image_back", {1, 0, 209, 208});
    // A windowed control, so the layout may place it over the background's picture frame.
    img_Video = new VideoView(this);
    img_Video->setObjectName(QStringLiteral("img_Video"));
    img_Video->setGeometry(6, 20, 178, 143);
    L_NickName = MakePicture(this, "L_NickName", {45, 170, 120, 13});
    L_NickName->setTextFormat(Qt::PlainText);
    L_NickName->setAttribute(Qt::WA_TranslucentBackground);
    // The substitutions are installed before kSongFace is used for the nick label's 12-pixel
    // underlined font.
    InstallFontSubstitutions();
    QFont font(kSongFace);
    font.setPixelSize(12);
    font.setUnderline(true);
    L_NickName->setFont(font);
    QPalette palette = L_NickName->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    L_NickName->setPalette(palette);
    L_NickName->setText(QStringLiteral("空闲"));
    paint_Vol = MakePicture(this, "paint_Vol", {104, 173, 63, 8});
    B_Video = MakeToggle(this, "B_Video", {0, 168, 17, 15});
    B_Mic = MakeToggle(this, "B_Mic", {22, 168, 16, 16});
    // Each toggle's click runs its handler under Guarded with its own label.
    connect(B_Video, &SkinButton::clicked, this,
            [this] { Guarded(LogRoom(), "video switch", [this] { VideoClick(); }); });
    connect(B_Mic, &SkinButton::clicked, this,
            [this] { Guarded(LogRoom(), "audio switch", [this] { AudioClick(); }); });
}

void TfrmRecvForm::LoadMeterPictures(const QString& skinDir) {
    const QString full = skinDir + QStringLiteral("img_volume.bmp");
    if (QFileInfo::exists(full)) fullMeter_ = LoadPicture(full);
    const QString back = skinDir + QStringLiteral("img_volume_bg.bmp");
    if (QFileInfo::exists(back)) meterBack_ = LoadPicture(back);
    // Without the full meter the meter still shows its background over the meter's own area.
    const QSize size = fullMeter_.isNull() ? paint_Vol->size() : fullMeter_.size();
    // meter_ is the off-screen image DrawMeter composes into; it stays transparent until the first
    // drawing.
    meter_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    meter_.fill(Qt::transparent);
}

void TfrmRecvForm::SetNick(const QString& nick) {
    NickName_ = nick;
    L_NickName->setText(nick);
}

void TfrmRecvForm::StartReceive(std::uint32_t ownUserId, std::uint32_t serverAddress,
                                std::uint16_t mediaPort) {
    // Start and Stop pass straight to the receiver; the window keeps no receiving state of its
    // own.
    receiver_->Start(ownUserId, serverAddress, mediaPort);
}

void TfrmRecvForm::StopReceive() {
    receiver_->Stop();
}

void TfrmRecvForm::ShowPreview(const AvFrame& frame) {
    if (VideoOn_) DrawFrame(frame);
}

void TfrmRecvForm::ShowFrame(const AvFrame& frame) {
    if (UserId_ != 0) DrawFrame(frame);
}

void TfrmRecvForm::DrawFrame(const AvFrame& frame) {
    // The engine's byte count is not trusted: never more than the buffer or the frame holds.
    std::memcpy(frameBuffer_.data(), frame.pixels.data(), frame.UsableBytes());
    // The buffer holds bottom-up rows of 3-byte BGR pixels, kAvFrameStride bytes apart: output row
    // y reads buffer row kAvFrameHeight - 1 - y, and pixel x takes blue, green and red from bytes
    // 3x, 3x + 1 and 3x + 2.
    QImage picture(kAvFrameWidth, kAvFrameHeight, QImage::Format_RGB32);
    for (int y = 0; y < kAvFrameHeight; ++y) {
        const std::uint8_t* row = frameBuffer_.data() + (kAvFrameHeight - 1 - y) * kAvFrameStride;
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kAvFrameWidth; ++x)
            out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    img_Video->SetPicture(std::move(picture));
}

void TfrmRecvForm::VideoClick() {
    // A checked toggle means the switch is off, so the flag is its inverse; both flags go to the
    // receiver together on every click.
    VideoOn_ = !B_Video->isChecked();
    receiver_->SetSwitches(VideoOn_, AudioOn_);
}

void TfrmRecvForm::AudioClick() {
    AudioOn_ = !B_Mic->isChecked();
    receiver_->SetSwitches(VideoOn_, AudioOn_);
}

void TfrmRecvForm::SetUser(std::int32_t userId) {
    UserId_ = userId;
    // The timer runs only while someone holds the slot; freeing it draws an empty meter at once,
    // since no tick will follow.
    Timer1->SetEnabled(userId != 0);
    if (userId == 0) DrawMeter(0);
}

void TfrmRecvForm::MeterTick() {
    // A muted or free slot shows 0 and tells the receiver it is idle. The player's own slot reads
    // the sender's level, but only with a sender set and a positive id, so a negative id cannot
    // match through the unsigned cast. Every other speaker's level comes from the receiver, kept
    // to its low 16 bits.
    if (!AudioOn_ || UserId_ == 0) {
        DrawMeter(0);
        receiver_->Idle();
    } else if (UserId_ > 0 && static_cast<std::uint32_t>(UserId_) == ownUserId_() && sender_) {
        DrawMeter(sender_->GetLevel());
    } else {
        DrawMeter(receiver_->GetLevel() & 0xFFFFu);
    }
}

int TfrmRecvForm::LevelPercent(std::int64_t level) {
    // Rounds level × 100 / kAvFullLevel half to even, after capping level at twice full scale so
    // the product cannot overflow. With a full level of 8000: 8000 gives 100; 40 gives 0 with a
    // rest of exactly half and stays at even 0; 120 gives 1 with a half rest and rounds to 2;
    // 20000 is capped and gives 100.
    if (level <= 0) return 0;
    const std::int64_t scaled = std::min<std::int64_t>(level, 2 * kAvFullLevel) * 100;
    std::int64_t percent = scaled / kAvFullLevel;
    const std::int64_t twiceRest = 2 * (scaled % kAvFullLevel);
    if (twiceRest > kAvFullLevel || (twiceRest == kAvFullLevel && percent % 2 != 0)) ++percent;
    return static_cast<int>(std::min<std::int64_t>(percent, 100));
}

void TfrmRecvForm::DrawMeter(std::int64_t level) {
    const int percent = LevelPercent(level);
    // LastPercent_ starts at 99; an unchanged percentage skips the whole redraw.
    if (percent == LastPercent_) return;
    LastPercent_ = percent;
    QPainter painter(&meter_);
    // Source mode clears meter_ to transparent; SourceOver then lays the background and the cut of
    // the full meter on top.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(meter_.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, meterBack_);
    // A source rectangle of zero width would make Qt draw the whole picture.
    const int width = percent * paint_Vol->width() / 100;
    if (width > 0) painter.drawImage(QPoint(0, 0), fullMeter_, QRect(0, 0, width, paint_Vol->height()));
    painter.end();
    paint_Vol->setPixmap(QPixmap::fromImage(meter_));
}

} // namespace zjh
