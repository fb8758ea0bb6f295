#pragma once
// The installation's table skin as the skin engine lays it out: zjh/skin/form_main.ini with its
// background, window shape and window buttons, the table's chat controls, and every sprite its
// sections place (limits, logo, help, ready, chip and action buttons, compare buttons, labels),
// all shown at once over the tiles and the felt, so one look checks the whole layout.
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;

namespace zjh {

class TD2_Image;
class TD2_Manager;
class TsSkin;

namespace demo {

class DefaultSkinWindow final : public QWidget {
public:
    // `appDir`: the executable folder of an installation, with a trailing "/".
    explicit DefaultSkinWindow(const QString& appDir);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void BuildSprites();
    void Relayout();

    QString skinDir_;
    QLabel* back_ = nullptr;
    TD2_Manager* manager_ = nullptr;
    TsSkin* skin_ = nullptr;
    std::vector<TD2_Image*> tiles_;
    bool ready_ = false;
};

} // namespace demo
} // namespace zjh
