#include "skin/TsSkin.h"

#include "platform/gui/Picture.h"
#include "platform/gui/PixelRatio.h"
#include "platform/gui/Region.h"
#include "platform/gui/SkinButton.h"
#include "skin/TsGdiFunc.h"
#include "sprite/TD2_Base.h"
#include "sprite/TD2_Layers.h"
#include "util/Gbk.h"
#include "util/Numeric.h"
#include "util/Teval.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zjh {
namespace {

// The layout's section name of a control or sprite: the name in the skin file's code page.
std::string sectionOf(const QString& name) {
    return toGbk(name);
}

QImage loadIfExists(const QString& fileName) {
    return QFileInfo::exists(fileName) ? LoadPicture(fileName) : QImage();
}

// The window shape is judged by colour alone, whatever a 32-bit mask holds in its fourth byte.
QImage loadShapeIfExists(const QString& fileName) {
    return QFileInfo::exists(fileName) ? LoadShape(fileName) : QImage();
}

} // namespace

// Marks a skinned window, so that the skin of a window around it leaves its controls alone.
constexpr const char* kSkinnedProperty = "zjhSkinned";

TsSkin::TsSkin(QWidget* form) : QObject(form), form_(form) {
    if (form_) form_->setProperty(kSkinnedProperty, true);
}

std::vector<QWidget*> TsSkin::OwnControls() const {
    std::vector<QWidget*> own;
    if (!form_) return own;
    // A skinned window inside this one (the room panel in the table window) has controls of the
    // same names, laid out by its own skin: only the controls whose nearest skinned window is
    // this one belong to this skin.
    for (QWidget* control : form_->findChildren<QWidget*>()) {
        const QWidget* owner = control->parentWidget();
        while (owner && owner != form_ && !owner->property(kSkinnedProperty).toBool())
            owner = owner->parentWidget();
        if (owner == form_) own.push_back(control);
    }
    return own;
}

bool TsSkin::IsWindowedControl(const QWidget* widget) {
    return widget && !qobject_cast<const QLabel*>(widget) && !qobject_cast<const QToolButton*>(widget);
}

std::shared_ptr<const TsIni> TsSkin::ReadIni() const {
    const std::string path = QFile::encodeName(iniPath_).toStdString();
    const std::optional<FileVersion> version = FileVersionOf(path);
    if (version && ini_ && iniVersion_ == *version) return ini_;
    auto ini = std::make_shared<TsIni>();
    ini->LoadFromFile(path);
    // A file that can be read but not dated is read again at every call: no version matches this.
    iniVersion_ = version.value_or(FileVersion{});
    ini_ = std::move(ini);
    return ini_;
}

void TsSkin::LoadSkin(QLabel* backImage, const QString& skinDir, const QString& iniName) {
    backImage_ = backImage;
    skinDir_ = skinDir;
    iniPath_ = skinDir + iniName;
    LoadFormSkin();
    LayoutControls();
}

TsSkin::FormPictures TsSkin::FormPicturesOf(const TsIni& ini) {
    return {fromGbk(ini.ReadString("Form", "backbmp", "")), fromGbk(ini.ReadString("Form", "maskbmp", ""))};
}

void TsSkin::LoadFormSkin() {
    const std::shared_ptr<const TsIni> read = ReadIni();
    const TsIni& ini = *read;
    partsFor_.reset();
    const auto [back, mask] = FormPicturesOf(ini);
    if (!back.isEmpty()) {
        if (QImage picture = loadIfExists(skinDir_ + back); !picture.isNull()) {
            backBitmap_ = picture;
            backFile_ = skinDir_ + back;
            backSize_ = picture.size();
        }
    }
    if (!mask.isEmpty()) {
        if (QImage shape = loadShapeIfExists(skinDir_ + mask); !shape.isNull())
            maskBitmap_ = std::move(shape);
    }
    for (QWidget* control : OwnControls()) {
        if (!IsWindowedControl(control) || control->objectName().isEmpty()) continue;
        const std::string section = sectionOf(control->objectName());
        if (!ini.SectionExists(section)) continue;
        if (auto* button = dynamic_cast<SkinButton*>(control)) {
            button->setText(fromGbk(ini.ReadString(section, "Caption", "")));
            const QString file = fromGbk(ini.ReadString(section, "SkinFile", ""));
            if (!file.isEmpty()) LoadButtonSkin(*button, file);
        }
    }
}

void TsSkin::LoadButtonSkin(SkinButton& button, const QString& fileName) {
    TsGdiFunc::SplitButtonStrip(skinDir_ + fileName, 5, &button.DefImage, &button.DefActiveImage,
                                &button.DefDownImage, &button.DefDisableImage, &button.DefMask);
    // Only black or not matters in the mask: one bit a pixel, which also lets go of the colour
    // strip the mask frame was cut from.
    button.DefMask = BlackShape(button.DefMask);
    if (button.DefImage.isNull()) return;
    button.UpdateShape();
    button.resize(button.DefImage.size());
}

int TsSkin::EvalLayoutValue(std::string_view text) const {
    const std::string width = form_ ? std::to_string(form_->width()) : "0";
    const std::string height = form_ ? std::to_string(form_->height()) : "0";
    std::string formula;
    formula.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == 'W' || c == 'w')
            formula += width;
        else if (c == 'H' || c == 'h')
            formula += height;
        else
            formula += c;
    }
    Teval eval;
    eval.SetFormul(formula);
    const double value = eval.Value();
    // Rounding a value beyond the integers is an arithmetic fault like any other.
    if (!(std::fabs(value) < 2147483647.5)) throw EOverflow();
    return RoundHalfEven(value);
}

void TsSkin::LayoutControls() {
    const std::shared_ptr<const TsIni> read = ReadIni();
    const TsIni& ini = *read;
    r1_ = ini.ReadRect("Form", "R1");
    r2_ = ini.ReadRect("Form", "R2");
    r3_ = ini.ReadRect("Form", "R3");
    r4_ = ini.ReadRect("Form", "R4");
    for (QWidget* control : OwnControls()) {
        if (!IsWindowedControl(control) || control->objectName().isEmpty()) continue;
        const std::string section = sectionOf(control->objectName());
        if (!ini.SectionExists(section)) continue;
        const int left = EvalLayoutValue(ini.ReadString(section, "Left", ""));
        const int top = EvalLayoutValue(ini.ReadString(section, "Top", ""));
        const int width = EvalLayoutValue(ini.ReadString(section, "Width", ""));
        const int height = EvalLayoutValue(ini.ReadString(section, "Height", ""));
        control->setGeometry(left, top, width, height);
    }
}

const QImage& TsSkin::BackBitmap() const {
    if (backBitmap_.isNull() && !backFile_.isEmpty()) backBitmap_ = loadIfExists(backFile_);
    return backBitmap_;
}

void TsSkin::ApplySkin() {
    if (!form_) return;
    const QSize size = formSize();
    partsFor_.reset();
    placeBackImage(size);
    // A background that can no longer be read leaves the one shown so far.
    if (const QImage& source = BackBitmap(); backImage_ && (!source.isNull() || backFile_.isEmpty())) {
        // Without corner pieces, or with pieces that copy it whole in place, the background is the
        // picture itself: the label shares its pixels, no window-sized copy to allocate and fill. On a
        // denser screen the label gets a smooth copy at the screen's density instead.
        if (TsGdiFunc::RectWidth(r1_) == 0 ||
            TsGdiFunc::StretchKeepsSource(source.size(), size, r1_, r2_, r3_, r4_)) {
            backImage_->setPixmap(PixmapForRatio(source, form_->devicePixelRatioF()));
        } else {
            QImage stretched(size, source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB32);
            TsGdiFunc::StretchByCorners(source, stretched, r1_, r2_, r3_, r4_);
            // Handed over, not copied: the label's picture is the only copy of the stretched background.
            backImage_->setPixmap(PixmapForRatio(std::move(stretched), form_->devicePixelRatioF()));
        }
        backBitmap_ = QImage();
    }
    fitShapeAndControls(size);
}

std::optional<TsSkin::Parts> TsSkin::ApplySkinInParts(const QRegion& shown) {
    if (!form_) return std::nullopt;
    const QSize size = formSize();
    if (partsFor_ && partsFor_->first == size && partsFor_->second == shown) {
        LayoutControls();
        return std::nullopt;
    }
    partsFor_.reset();
    placeBackImage(size);
    if (backImage_) backImage_->setPixmap(QPixmap());
    std::optional<Parts> parts;
    // A background that can no longer be read leaves the one shown so far: no parts.
    if (const QImage& source = BackBitmap(); !source.isNull() || backFile_.isEmpty()) {
        parts.emplace();
        const bool stretch = TsGdiFunc::RectWidth(r1_) != 0;
        for (const QRect& part : shown.intersected(QRect(QPoint(0, 0), stretch ? size : source.size()))) {
            QImage picture = stretch ? TsGdiFunc::StretchedPart(source, size, r1_, r2_, r3_, r4_, part)
                                     : source.copy(part);
            if (!picture.isNull()) parts->emplace_back(part.topLeft(), std::move(picture));
        }
        backBitmap_ = QImage();
    }
    fitShapeAndControls(size);
    if (parts) partsFor_.emplace(size, shown);
    return parts;
}

void TsSkin::placeBackImage(QSize size) {
    if (!backImage_) return;
    backImage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    backImage_->setGeometry(QRect(QPoint(0, 0), size));
}

QSize TsSkin::formSize() const {
    return {std::max(form_->width(), 1), std::max(form_->height(), 1)};
}

void TsSkin::fitShapeAndControls(QSize size) {
    form_->setMask(TsGdiFunc::StretchedMaskRegion(maskBitmap_, size, kMaskBorder));
    LayoutControls();
}

void TsSkin::LayoutSprites(TD2_Layers& layers) {
    const std::shared_ptr<const TsIni> read = ReadIni();
    const TsIni& ini = *read;
    for (int i = 0; i < layers.Count(); ++i) {
        TD2_Base* sprite = layers.Items(i);
        if (!sprite || sprite->Name().isEmpty()) continue;
        const std::string section = sectionOf(sprite->Name());
        if (!ini.SectionExists(section)) continue;
        const int left = EvalLayoutValue(ini.ReadString(section, "Left", ""));
        const int top = EvalLayoutValue(ini.ReadString(section, "Top", ""));
        const int right = EvalLayoutValue(ini.ReadString(section, "Width", ""));
        const int bottom = EvalLayoutValue(ini.ReadString(section, "Height", ""));
        sprite->PlaceAt({static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                         static_cast<float>(bottom)});
    }
}

void TsSkin::Minimize() {
    if (form_) form_->setWindowState((form_->windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

void TsSkin::BeginDrag() {
    QWidget* top = form_ ? form_->window() : nullptr;
    if (QWindow* handle = top ? top->windowHandle() : nullptr) handle->startSystemMove();
}

} // namespace zjh
