#pragma once
// Gives a frameless window its look from a skin: a folder of pictures and one INI layout that
// names the background and the window-shape mask, the corner pieces by which the background is
// stretched, the places of the window's controls and of the table's sprites (formulas over the
// window's width W and height H), and the captions and picture strips of the skinned buttons.
//
// LoadSkin, LayoutControls, ApplySkin and LayoutSprites each look at the INI file and read it again
// when it has changed since it was last read; a missing file throws std::runtime_error from that call. An
// arithmetic fault in a formula throws EMathError and ends that layout pass at that control or sprite.
// Callers run these guarded.
#include "util/FileVersion.h"
#include "util/TsIni.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class QLabel;
class QWidget;

namespace zjh {

class SkinButton;
class TD2_Layers;

class TsSkin final : public QObject {
public:
    static constexpr int kMaskBorder = 20;

    // `form` is the window being skinned; it owns the skin.
    explicit TsSkin(QWidget* form);

    // Stores the background picture control and the folder, then loads the skin and lays the
    // controls out.
    void LoadSkin(QLabel* backImage, const QString& skinDir, const QString& iniName);
    void LoadFormSkin();
    void LayoutControls();
    // Fits the background and the window shape to the window's size and lays the controls out.
    void ApplySkin();
    // The same for a window that shows its background only inside `shown` (its own children cover
    // the rest): the background picture control gets no picture; the parts of the fitted
    // background that lie inside `shown` come back instead, each with its place, for the window to
    // show. nullopt when what is shown can stay: the background file can no longer be read, or the
    // size and `shown` are those of the last call that gave parts (a relayout at the same size then
    // only lays the controls out again).
    using Parts = std::vector<std::pair<QPoint, QImage>>;
    std::optional<Parts> ApplySkinInParts(const QRegion& shown);
    // Places the named sprites of a layer collection.
    void LayoutSprites(TD2_Layers& layers);
    void Minimize();
    // Moves the window as if by its caption.
    void BeginDrag();

    // W and w become the window's width, H and h its height; the formula's value is rounded with
    // halves to even. A syntax error gives 0; an arithmetic fault or a value beyond the integers
    // throws EMathError.
    int EvalLayoutValue(std::string_view text) const;

    // The background and shape-mask files the skin file names in its [Form] section (empty when
    // it names none), as read by LoadSkin.
    struct FormPictures {
        QString back, mask;
    };
    static FormPictures FormPicturesOf(const TsIni& ini);

    // Controls the layout may move: every widget of the window except plain labels, pictures and
    // tool buttons, which stand for the skin's non-windowed controls.
    static bool IsWindowedControl(const QWidget* widget);

    QWidget* Form() const { return form_; }
    QLabel* BackImage() const { return backImage_; }
    const QString& SkinDir() const { return skinDir_; }
    const QString& IniPath() const { return iniPath_; }
    // The background picture as loaded. A layout lets it go once the window shows its stretched
    // copy (a window-sized picture is megabytes), and it is read again when needed.
    const QImage& BackBitmap() const;
    // Its size, kept when the picture is let go; empty without a background.
    QSize BackSize() const { return backSize_; }
    const QImage& MaskBitmap() const { return maskBitmap_; }
    const TsRect& R1() const { return r1_; }
    const TsRect& R2() const { return r2_; }
    const TsRect& R3() const { return r3_; }
    const TsRect& R4() const { return r4_; }

private:
    // The INI file as it is now: parsed again only when its version changed. Shared, so that a
    // layout pass keeps the one it started with even if a nested pass reads a newer one.
    std::shared_ptr<const TsIni> ReadIni() const;
    QSize formSize() const;
    // The background picture control covers the whole window.
    void placeBackImage(QSize size);
    void fitShapeAndControls(QSize size);
    // The form's controls, less those of a skinned window inside it.
    std::vector<QWidget*> OwnControls() const;
    void LoadButtonSkin(SkinButton& button, const QString& fileName);

    QLabel* backImage_ = nullptr;
    QWidget* form_ = nullptr;
    QString skinDir_;
    mutable QImage backBitmap_;
    QString backFile_; // where the background was read from
    QSize backSize_;
    QImage maskBitmap_;
    // The size and region the last parts were painted for.
    std::optional<std::pair<QSize, QRegion>> partsFor_;
    TsRect r1_, r2_, r3_, r4_;
    QString iniPath_;
    mutable FileVersion iniVersion_;
    mutable std::shared_ptr<const TsIni> ini_;
};

} // namespace zjh
