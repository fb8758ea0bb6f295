/*
 * Shows the installed table skin as the skin engine lays it out, in a frameless window. The
 * constructor first creates the named child controls, then the sprite manager and the skin. It
 * loads form_main.ini into the background label, sizes the window to the background picture and
 * creates every sprite. Relayout runs once construction is done and again on every resize. It
 * sizes the manager to the table area, sets out the felt tiles in a grid and has the skin apply
 * itself to the controls and lay out the sprites.
 */
#include "DefaultSkinWindow.h"

#include "platform/gui/SkinButton.h"
#include "skin/TsSkin.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Layers.h"
#include "sprite/TD2_Manager.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTextBrowser>
#include <cstdio>

namespace zjh::demo {
namespace {

// The layer manager starts below the caption strip; the table area is the window less the right
// column (from a width of 950 on) and less the caption and the bottom edge.
constexpr int kManagerTop = 26;
constexpr int kWideFrom = 950;
constexpr int kTile = 48;

// Width left for the table: from a width of 950 on, 215 pixels go to the right column and the
// edge, below it only 5. At the default 1023 this gives 808, at 900 it gives 895.
int TableWidth(int w) {
    return w >= kWideFrom ? w - 215 : w - 5;
}

} // namespace

DefaultSkinWindow::DefaultSkinWindow(const QString& appDir)
    : QWidget(nullptr, Qt::FramelessWindowHint), skinDir_(appDir + "zjh/skin/") {
    setWindowTitle(QStringLiteral("诈金花"));
    BuildControls();
    manager_ = new TD2_Manager(this);
    manager_->setObjectName("Manager");
    manager_->SetColor(QColor(24, 80, 48));
    // Under the window's own controls, over its background, as in the table window.
    manager_->lower();
    // Lowered after the manager, so the background label ends up beneath it and the manager sits
    // between the background and every other control.
    back_->lower();
    skin_ = new TsSkin(this);
    skin_->LoadSkin(back_, skinDir_, "form_main.ini");
    // The client area is the background picture's size, as the table window's is.
    const QSize size = skin_->BackSize().isEmpty() ? QSize(1023, 670) : skin_->BackSize();
    resize(size);
    BuildSprites();
    // Set only after BuildSprites, so a resize event arriving during construction does not lay out
    // tiles and sprites that do not exist yet; Relayout is then run once by hand.
    ready_ = true;
    Relayout();
}

void DefaultSkinWindow::BuildControls() {
    back_ = new QLabel(this);
    back_->setObjectName("img_back");
    // Placeholder controls carrying the object names of the window's buttons; only B_Close is
    // connected, to close the window.
    for (const char* name : {"B_Min", "B_Close", "B_ChatSend", "B_ChatBrow", "B_ChatXiaolaba", "B_ChatSet",
                             "B_ChatNetMng", "B_OnPay", "B_UpMic", "B_DownMic"}) {
        auto* button = new SkinButton(this);
        button->setObjectName(name);
    }
    connect(findChild<SkinButton*>("B_Close"), &QAbstractButton::clicked, this, &QWidget::close);
    auto* chat = new QTextBrowser(this);
    chat->setObjectName("Web_GiftMessage");
    chat->setHtml(QStringLiteral("<div>张三: 大家好</div><div>李四 送给 王五 1个玫瑰</div>"));
    auto* recipients = new QComboBox(this);
    recipients->setObjectName("C_Give_T");
    recipients->addItem(QStringLiteral("王五"));
    auto* count = new QComboBox(this);
    count->setObjectName("E_Count");
    count->addItem("1");
    auto* input = new QLineEdit(this);
    input->setObjectName("E_Input");
}

void DefaultSkinWindow::BuildSprites() {
    TD2_Layers& layers = manager_->Layers();
    const QString tile = skinDir_ + "back_pic.bmp";
    // A fixed 22 by 15 grid, 330 tiles in all, each loading the same picture; Relayout decides
    // which of them show.
    for (int i = 0; i < 22 * 15; ++i) {
        auto* t = layers.Add<TD2_Image>();
        t->LoadFromFile(tile);
        tiles_.push_back(t);
    }
    auto* felt = layers.Add<TD2_Image>();
    felt->LoadFromFile(skinDir_ + "center_pic.bmp");
    felt->PlaceAt({0, 0, 0, 0});

    const auto image = [&](const char* name, const char* file) {
        auto* i = layers.Add<TD2_Image>();
        i->SetName(name);
        i->LoadFromFile(skinDir_ + file);
    };
    const auto button = [&](const char* name, const char* file, int frames) {
        auto* b = layers.Add<TD2_Button>();
        b->SetName(name);
        b->LoadFromFile(skinDir_ + file, frames);
    };
    // The alignment is narrowed to a byte for SetAlignment; the calls below pass 2 for the limits,
    // the pot and the pending bet, and 0 for the player's own stake line.
    const auto label = [&](const char* name, int size, const QColor& colour, const QString& text, int align) {
        auto* l = layers.Add<TD2_Lable>();
        l->SetName(name);
        l->SetFontSize(size);
        l->SetFontColor(colour);
        l->SetCaption(text);
        l->SetAlignment(static_cast<std::uint8_t>(align));
    };
    image("Top1", "top1.bmp");
    image("top2", "top2.bmp");
    button("b_help", "b_help.bmp", 3);
    // Sample amounts for the four limit labels, so their boxes show filled in.
    const std::pair<const char*, const char*> units[] = {
        {"_mingzhu", "20"}, {"_Anzhu", "10"}, {"_OnezhuMax", "1000"}, {"_PersonalMax", "10000"}};
    for (const auto& [name, value] : units)
        label(name, 10, Qt::yellow, value, 2);
    label("LblSumChip", 42, Qt::yellow, "1250", 2);
    button("b_ready", "start.bmp", 3);
    label("LblMyChiped", 10, Qt::yellow, QStringLiteral("您已投注：100"), 0);
    label("LblChipping", 10, Qt::red, "40", 2);
    const std::pair<const char*, const char*> chips[] = {{"chipmin", "ChipMin.bmp"},
                                                         {"chipdec", "ChipDec.bmp"},
                                                         {"chipinc", "ChipInc.bmp"},
                                                         {"chipmax", "ChipMax.bmp"}};
    for (const auto& [name, file] : chips)
        button(name, file, 4);
    button("_b_Gen", "genzhu.bmp", 3);
    button("_b_kanpai", "kanpai.bmp", 3);
    button("_b_qipai", "qipai.bmp", 3);
    // The five compare buttons share one picture.
    for (const char* name : {"bipai0", "bipai1", "bipai2", "bipai3", "bipai4"})
        button(name, "bipai.bmp", 3);
}

void DefaultSkinWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (ready_) Relayout();
}

void DefaultSkinWindow::Relayout() {
    const int w = TableWidth(width()), h = height() - kManagerTop;
    // Clamped to 1 so that a very narrow or short window still gives the manager a non-empty size.
    manager_->setGeometry(0, kManagerTop, std::max(w, 1), std::max(h, 1));
    // Columns needed to cover the width, rounded up: 808 wide gives (808 + 47) / 48 = 17.
    const int cols = (w + kTile - 1) / kTile;
    // Tiles are numbered row by row over that column count. With 17 columns and the default height
    // of 644, rows 0 to 13 show (13 * 48 = 624 < 644), and the remaining tiles of the 330 are
    // hidden.
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const int col = static_cast<int>(i) % std::max(cols, 1),
                  row = static_cast<int>(i) / std::max(cols, 1);
        tiles_[i]->SetVisible(col < cols && row * kTile < h);
        tiles_[i]->PlaceAt({static_cast<float>(col * kTile), static_cast<float>(row * kTile), 0, 0});
    }
    // A layout error is printed to stderr instead of leaving the resize handler.
    try {
        skin_->ApplySkin();
        skin_->LayoutSprites(manager_->Layers());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skindemo: layout failed: %s\n", e.what());
    }
}

} // namespace zjh::demo
