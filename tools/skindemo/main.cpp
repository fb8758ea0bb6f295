// Demonstration of the sprite and skin engines: a frameless window cut to its mask, a stretched
// background, a skinned close button, and a layer manager with tiles, blended chips, labels in the
// Song face, a button with a caption, a looping animation and a digit counter.
//
//   skindemo [--quit-after MS]
//   skindemo --app-dir DIR [--size WxH] [--grab FILE.png] [--quit-after MS]
//
// With --app-dir it shows the installation's own table skin instead (DefaultSkinWindow.h), at
// the background's size or the given one, and can save what it shows.
#include "DefaultSkinWindow.h"
#include "DemoSkin.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/SkinButton.h"
#include "skin/TsSkin.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Manager.h"
#include "sprite/TD2_sprite.h"
#include "sprite/Td2_Num.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace zjh::demo {
namespace {

// Frameless window whose three child widgets get their object names before TsSkin::LoadSkin is
// given the background label, the skin folder and "demo.ini"; sprites are then added to the
// manager's layers and laid out again on every resize.
class DemoWindow final : public QWidget {
public:
    // skinDir must end in a separator, since file names are appended to it directly (skinDir +
    // "tile.bmp"). ready_ is set only after BuildSprites, so resizeEvent does no layout while the
    // layers are still empty; the closing Relayout call does the first one.
    explicit DemoWindow(const QString& skinDir) : QWidget(nullptr, Qt::FramelessWindowHint) {
        setWindowTitle(QStringLiteral("诈金花"));
        back_ = new QLabel(this);
        back_->setObjectName("img_back");
        manager_ = new TD2_Manager(this);
        manager_->setObjectName("Manager");
        auto* close = new SkinButton(this);
        close->setObjectName("B_Close");
        // Closing the only window ends app.exec() in main, because QApplication quits when its
        // last window closes by default.
        connect(close, &QAbstractButton::clicked, this, &QWidget::close);
        skin_ = new TsSkin(this);
        skin_->LoadSkin(back_, skinDir, "demo.ini");
        resize(640, 420);
        BuildSprites(skinDir);
        ready_ = true;
        Relayout();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (ready_) Relayout();
    }

private:
    // A std::exception from layout is printed and dropped rather than carried out of resizeEvent
    // into Qt's event handling.
    void Relayout() {
        try {
            skin_->ApplySkin();
            skin_->LayoutSprites(manager_->Layers());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "skindemo: layout failed: %s\n", e.what());
        }
    }

    void BuildSprites(const QString& dir) {
        TD2_Layers& layers = manager_->Layers();
        manager_->SetColor(QColor(16, 70, 40));
        // 126 tiles of 48 px, 14 to a row: tile i sits at column i % 14 and row i / 14, so tile 15
        // is at (48, 48) and the grid spans 672 by 432.
        for (int i = 0; i < 14 * 9; ++i) {
            auto* tile = layers.Add<TD2_Image>();
            tile->LoadFromFile(dir + "tile.bmp");
            tile->PlaceAt({static_cast<float>(48 * (i % 14)), static_cast<float>(48 * (i / 14)), 0, 0});
        }
        // Overlapping chips: the soft rims blend with the felt and with each other.
        for (int i = 0; i < 8; ++i) {
            auto* chip = layers.Add<TD2_Image>();
            // Even i loads the red chip and odd i the blue one; chip 4 lands at (288, 162).
            chip->LoadFromFile(dir + (i % 2 ? "chip_blue.bmp" : "chip_red.bmp"));
            chip->PlaceAt({static_cast<float>(200 + 22 * i), static_cast<float>(150 + (i % 3) * 12), 0, 0});
        }
        // Unlike the tiles, chips and animation, the named sprites below are given no PlaceAt
        // here.
        auto* title = layers.Add<TD2_Lable>();
        title->SetName("title");
        title->SetCaption(QStringLiteral("诈金花 · 等级：命运"));
        title->SetFontColor(Qt::white);
        auto* big = layers.Add<TD2_Lable>();
        big->SetName("big");
        big->SetCaption(QStringLiteral("底注 100 · 跟注"));
        big->SetFontSize(20);
        big->SetFontColor(QColor(255, 240, 180));
        auto* start = layers.Add<TD2_Button>();
        start->SetName("start");
        start->LoadFromFile(dir + "start.bmp", 3);
        start->SetCaption(QStringLiteral("开始"));
        start->SetFontColor(Qt::white);
        auto* counter = layers.Add<Td2_Num>();
        counter->SetName("digits");
        counter->LoadFromFile(dir + "num.bmp");
        counter->SetValue(30);
        // The lambda holds the counter pointer by value; each click adds one, so the first click
        // shows 31.
        start->OnClick = [counter](TD2_Base*) { counter->SetValue(counter->Value() + 1); };
        auto* anim = layers.Add<TD2_sprite>();
        anim->LoadFromFile(dir + "anim.bmp", 4, 100);
        anim->SetLoop(true);
        anim->PlaceAt({60, 180, 0, 0});
        anim->Play();
    }

    QLabel* back_ = nullptr;
    TD2_Manager* manager_ = nullptr;
    TsSkin* skin_ = nullptr;
    bool ready_ = false;
};

} // namespace
} // namespace zjh::demo

// The demo skin is written into a temporary folder first, whichever branch runs; QTemporaryDir
// deletes that folder when main returns.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zjh::InstallFontSubstitutions();
    QTemporaryDir dir;
    const QString skinDir = dir.path() + "/";
    if (!dir.isValid() || !zjh::demo::WriteDemoSkin(skinDir)) {
        std::fprintf(stderr, "skindemo: cannot write the demo skin\n");
        return 1;
    }
    const QStringList args = app.arguments();
    // Returns the argument after the first occurrence of name, or an empty string when name is
    // absent or is the last argument.
    const auto option = [&](const char* name) {
        const qsizetype at = args.indexOf(QString::fromLatin1(name));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    // Set before the branch, so it applies to both windows; a value toInt cannot read gives 0,
    // which quits on the first pass of the event loop.
    if (const QString ms = option("--quit-after"); !ms.isEmpty())
        QTimer::singleShot(ms.toInt(), &app, &QApplication::quit);
    if (const QString appDir = option("--app-dir"); !appDir.isEmpty()) {
        try {
            zjh::demo::DefaultSkinWindow window(QDir(appDir).absolutePath() + "/");
            // "--size 800x600" splits into two parts and resizes the window; anything without
            // exactly one "x" is ignored.
            if (const QStringList size = option("--size").split('x'); size.size() == 2)
                window.resize(size[0].toInt(), size[1].toInt());
            window.move(40, 40);
            window.show();
            const QString grab = option("--grab");
            // The lambda captures window and grab by reference, which holds because the timer can
            // only fire during app.exec() inside this scope.
            if (!grab.isEmpty()) QTimer::singleShot(500, &window, [&] { window.grab().save(grab); });
            return app.exec();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "skindemo: %s\n", e.what());
            return 1;
        }
    }
    try {
        zjh::demo::DemoWindow window(skinDir);
        window.move(40, 40);
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skindemo: %s\n", e.what());
        return 1;
    }
}
