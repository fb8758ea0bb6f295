/*
 * Draws an integer from a strip of ten digit pictures. SetValue sizes the sprite to a full cell
 * per character, while DigitX places characters `digitWidth_ - kOverlap` apart from an origin set
 * by the alignment; Paint and PaintBounds both go through DigitX, so an alignment outside the
 * three known values draws nothing and has empty bounds.
 */
#include "sprite/Td2_Num.h"

#include "platform/gui/CutGrid.h"
#include "platform/gui/Picture.h"

#include <QPainter>

namespace zjh {
namespace {

// The number as the strip draws it. The strip has no minus sign: the "-" of a negative value
// takes its place in the layout but draws nothing.
QString decimal(int value) {
    return QString::number(value);
}

} // namespace

Td2_Num::Td2_Num(TD2_Layers& layers) : TD2_Base(layers) {}

void Td2_Num::LoadFromFile(const QString& fileName) {
    if (Loaded()) return;
    const QImage strip = LoadPicture(fileName);
    if (strip.isNull()) return;
    digitCount_ = 10;
    digitWidth_ = strip.width() / digitCount_;
    digitHeight_ = strip.height();
    digits_ = CutGrid(strip, digitCount_, 1);
    SetLoaded(true);
    Changed();
}

void Td2_Num::SetValue(int value) {
    const bool same = value == value_;
    value_ = value;
    // The size is reset on every call, but only a new value reports a change; -12 counts three
    // cells.
    SetWidth(static_cast<int>(decimal(value).size()) * digitWidth_);
    SetHeight(digitHeight_);
    if (!same) Changed();
}

void Td2_Num::SetAlignment(std::uint8_t alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    Changed();
}

std::optional<int> Td2_Num::DigitX(int index) const {
    const int length = static_cast<int>(decimal(value_).size());
    // With 20-pixel digits, character 2 starts 32 pixels after character 0.
    const int step = index * (digitWidth_ - kOverlap);
    switch (alignment_) {
    case kAlignLeft:
        return Left() + step;
    case kAlignCenter:
        // With Left 100, three characters of 20 pixels: character 0 goes at 100 - 30 + 21 = 91.
        return Left() + step - (length * digitWidth_) / 2 + 21;
    case kAlignRight:
        // With Left 100 and Width 60, character 0 goes at 40.
        return Left() - Width() + step;
    default:
        return std::nullopt;
    }
}

void Td2_Num::Paint(QPainter& buffer) {
    if (!Loaded()) return;
    const QString s = decimal(value_);
    for (int i = 0; i < s.size(); ++i) {
        const int digit = s[i].digitValue();
        const auto x = DigitX(i);
        if (!x) return;
        // The minus sign has digit value -1 and is skipped here, keeping its slot.
        if (digit >= 0 && digit < static_cast<int>(digits_.size()))
            buffer.drawImage(*x, Top(), digits_[static_cast<std::size_t>(digit)]);
    }
}

QRect Td2_Num::PaintBounds() const {
    if (!Loaded()) return {};
    const auto first = DigitX(0);
    if (!first) return {};
    const auto length = static_cast<int>(decimal(value_).size());
    // Safe to dereference: the alignment already gave DigitX(0) a value. For a single character
    // first and last coincide.
    const int last = *DigitX(length - 1);
    const int left = std::min(*first, last), right = std::max(*first, last) + digitWidth_;
    return {left, Top(), right - left, digitHeight_};
}

} // namespace zjh
