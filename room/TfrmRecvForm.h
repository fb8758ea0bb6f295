#pragma once
// One speaker slot of the room: the speaker's nick name, video picture and volume meter, and two
// toggles that switch the slot's video and audio. It owns one receiver of the engine; the room
// panel tells it who holds the slot and hands it the player's own sender while the player speaks.
//
// Skin: "tvskin/rv_video.ini" in the executable's folder. Every engine call and every redraw runs
// on the UI thread; the meter is redrawn every 100 ms, and only when its percentage changes.
#include "platform/av/IZelAvEngine.h"
#include "room/RoomSetup.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace zjh {

class SkinButton;
class TsSkin;
class TsTimer;
class VideoView;

class TfrmRecvForm final : public QWidget {
public:
    // `ownUserId` reads the room link's user id (the player), for the meter of the player's slot.
    TfrmRecvForm(QWidget* parent, const RoomSetup& setup, std::function<std::uint32_t()> ownUserId);
    ~TfrmRecvForm() override;

    // The meter runs only while the slot has a speaker; a free slot shows 0 and costs nothing.
    void SetUser(std::int32_t userId);
    // Shown as plain text: a nick name from the network is never read as markup.
    void SetNick(const QString& nick);
    void StartReceive(std::uint32_t ownUserId, std::uint32_t serverAddress, std::uint16_t mediaPort);
    void StopReceive();
    // The player's own camera: drawn while the video switch is on.
    void ShowPreview(const AvFrame& frame);
    // The slot's stream: drawn while a user holds the slot.
    void ShowFrame(const AvFrame& frame);
    void SetSender(std::shared_ptr<IZelAvSender> sender) { sender_ = std::move(sender); }

    // One meter tick (the timer calls it every 100 ms).
    void MeterTick();
    // Level on the 8000 scale to a percentage, halves to even, within 0 to 100.
    static int LevelPercent(std::int64_t level);
    void DrawMeter(std::int64_t level);

    std::int32_t UserId() const { return UserId_; }
    const QString& NickName() const { return NickName_; }
    bool AudioOn() const { return AudioOn_; }
    bool VideoOn() const { return VideoOn_; }
    int LastPercent() const { return LastPercent_; }
    const std::shared_ptr<IZelAvSender>& Sender() const { return sender_; }

private:
    void BuildControls();
    void LoadMeterPictures(const QString& skinDir);
    void DrawFrame(const AvFrame& frame);
    void VideoClick();
    void AudioClick();

    std::function<std::uint32_t()> ownUserId_;
    std::int32_t UserId_ = 0;
    QString NickName_;
    bool AudioOn_ = true;
    bool VideoOn_ = true;
    int LastPercent_ = 99; // so that the first drawing always happens

    std::shared_ptr<IZelAvRecv> receiver_;
    std::shared_ptr<IZelAvSender> sender_;
    std::vector<std::uint8_t> frameBuffer_; // 176 x 144, bottom-up BGR rows
    QImage meter_;
    QImage fullMeter_;
    QImage meterBack_;

    QLabel* image_back = nullptr;
    VideoView* img_Video = nullptr;
    QLabel* L_NickName = nullptr;
    QLabel* paint_Vol = nullptr;
    SkinButton* B_Video = nullptr;
    SkinButton* B_Mic = nullptr;
    TsSkin* skin_ = nullptr;
    TsTimer* Timer1 = nullptr;
};

} // namespace zjh
