#pragma once
// A frame animation cut from a strip. Play shows the frames in order, each for at least Interval
// ms; without Loop the animation stops after its last frame and is no longer drawn.
#include "sprite/TD2_Base.h"

#include <QImage>
#include <cstdint>
#include <vector>

namespace zjh {

class TD2_sprite final : public TD2_Base {
public:
    explicit TD2_sprite(TD2_Layers& layers);
    ~TD2_sprite() override;

    // Loads once: a second call, or a missing or unreadable file, does nothing.
    void LoadFromFile(const QString& fileName, int frameCount, int interval);
    // The cut frame at `index`, or a null image.
    QImage GetFrame(int index) const;
    void Play();

    bool Playing() const { return playing_; }
    // Starts or stops showing the current frame without rewinding it.
    void SetPlaying(bool value);
    bool Loop() const { return loop_; }
    void SetLoop(bool value) { loop_ = value; }
    int CurrentFrame() const { return currentFrame_; }
    int FrameCount() const { return frameCount_; }
    int FrameWidth() const { return frameWidth_; }
    int FrameHeight() const { return frameHeight_; }
    int Interval() const { return interval_; }

    void Tick() override;
    bool Animating() const override { return playing_; }
    void Paint(QPainter& buffer) override;
    QRect PaintBounds() const override;

protected:
    TFloatRect AdjustLocation(const TFloatRect& requested) override;

private:
    std::vector<QImage> frames_;
    int interval_ = 0;
    int frameCount_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int currentFrame_ = 0;
    std::uint32_t lastTick_ = 0;
    bool playing_ = false;
    bool loop_ = false;
};

} // namespace zjh
