#pragma once
// A number drawn from a strip of ten digit pictures, 0 to 9. Neighbouring digits overlap by four
// pixels, while the sprite's size counts a full cell per digit.
#include "sprite/TD2_Base.h"

#include <QImage>
#include <cstdint>
#include <optional>
#include <vector>

namespace zjh {

class Td2_Num final : public TD2_Base {
public:
    static constexpr int kOverlap = 4;

    explicit Td2_Num(TD2_Layers& layers);

    // Loads once: a second call, or a missing or unreadable file, does nothing.
    void LoadFromFile(const QString& fileName);
    // Shows `value` and sizes the sprite to a full cell per character.
    void SetValue(int value);

    int Value() const { return value_; }
    int DigitCount() const { return digitCount_; }
    int DigitWidth() const { return digitWidth_; }
    int DigitHeight() const { return digitHeight_; }
    std::uint8_t Alignment() const { return alignment_; }
    void SetAlignment(std::uint8_t alignment);

    // Left edge of character `index` of the decimal text; nothing for an unknown alignment.
    std::optional<int> DigitX(int index) const;

    void Paint(QPainter& buffer) override;
    QRect PaintBounds() const override;

private:
    std::vector<QImage> digits_;
    int digitCount_ = 0;
    int digitWidth_ = 0;
    int digitHeight_ = 0;
    int value_ = 0;
    std::uint8_t alignment_ = kAlignLeft;
};

} // namespace zjh
