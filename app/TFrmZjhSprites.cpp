// The table window's sprites and seats, and where everything goes when the window changes size.
#include "app/TFrmZjh.h"

#include "app/BandedBackground.h"
#include "app/THandNames.h"
#include "app/TTableChat.h"
#include "platform/gui/Picture.h"
#include "room/TfrmMainForm.h"
#include "skin/TsSkin.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Manager.h"
#include "sprite/TD2_sprite.h"
#include "table/SeatGeometry.h"
#include "table/TCardDeal.h"
#include "table/TChipFlight.h"
#include "table/THeadImgMng.h"
#include "table/TMoveMng.h"
#include "table/TZjhEndScreen.h"
#include "table/TZjhUser.h"
#include "table/TZjhWave.h"
#include "util/Guard.h"
#include "util/Logging.h"

#include <QLineEdit>
#include <QResizeEvent>

namespace zjh {

void TFrmZjh::CreateSprites() {
    TD2_Layers& layers = manager_->Layers();
    // One tile picture shared by all 501 tiles.
    QImage tile(kTileSize, kTileSize, QImage::Format_RGB32);
    tile.fill(manager_->Color());
    if (const QImage loaded = LoadPicture(skinDir_ + "back_pic.bmp"); !loaded.isNull())
        tile = loaded.copy(0, 0, kTileSize, kTileSize);
    for (TD2_Image*& t : backTiles_) {
        t = layers.Add<TD2_Image>();
        t->SetBitmap(tile);
        t->SetVisible(false);
    }

    centerImage_ = layers.Add<TD2_Image>();
    centerImage_->LoadFromFile(skinDir_ + "center_pic.bmp");
    centerImage_->PlaceAt({0, 0, 814, 712});

    const char* column[] = {"Right_Top_Line.bmp",        "Right_Video_Back.bmp",
                            "Right_Video_Back.bmp",      "Right_Video_Control_Back.bmp",
                            "Right_SendChat_Center.bmp", "Right_Bottom_Line.bmp"};
    for (std::size_t i = 0; i < rightColumn_.size(); ++i) {
        rightColumn_[i] = layers.Add<TD2_Image>();
        rightColumn_[i]->LoadFromFile(skinDir_ + column[i]);
    }
    // Flying chips are created right here, under the buttons, the labels and the seats.
    chipBase_ = layers.Count() - 1;
    chipFlight_ = std::make_unique<TChipFlight>(layers, *chips_, *moveMng_);
    chipFlight_->SetChipBase(chipBase_);

    const auto button = [&](const char* name, const QString& file, int frames, bool visible) {
        auto* b = layers.Add<TD2_Button>();
        b->SetName(name);
        b->LoadFromFile(file, frames);
        b->SetVisible(visible);
        return b;
    };
    view_.followButton = button("_b_Gen", skinDir_ + "genzhu.bmp", 3, false);
    view_.lookButton = button("_b_kanpai", skinDir_ + "kanpai.bmp", 3, false);
    view_.foldButton = button("_b_qipai", skinDir_ + "qipai.bmp", 3, false);
    helpButton_ = button("b_help", skinDir_ + "b_help.bmp", 3, true);
    for (const auto& [name, file] : {std::pair{"Top1", "top1.bmp"}, std::pair{"top2", "top2.bmp"}}) {
        auto* top = layers.Add<TD2_Image>();
        top->SetName(name);
        top->LoadFromFile(skinDir_ + file);
    }

    const auto label = [&](const char* name, int size, const QColor& color, const QString& text) {
        auto* l = layers.Add<TD2_Lable>();
        l->SetName(name);
        l->SetFontSize(size);
        l->SetFontColor(color);
        l->SetCaption(text);
        return l;
    };
    const auto unitLabel = [&](const char* name) {
        TD2_Lable* l = label(name, 10, Qt::yellow, "0");
        l->SetAlignment(2);
        return l;
    };
    view_.openUnitLabel = unitLabel("_mingzhu");
    view_.blindUnitLabel = unitLabel("_Anzhu");
    view_.oneBetMaxLabel = unitLabel("_OnezhuMax");
    view_.personalMaxLabel = unitLabel("_PersonalMax");
    view_.chippingLabel = label("LblChipping", 10, Qt::red, "0");
    view_.chippingLabel->PlaceAt({340, 540, 400, 556});
    view_.potLabel = label("LblSumChip", 42, Qt::yellow, "");
    view_.potLabel->SetAlignment(2);
    view_.potLabel->PlaceAt({340, 290, 480, 340});
    view_.stakeLabel = label("LblMyChiped", 10, Qt::yellow, QStringLiteral("您已投注：0"));
    view_.stakeLabel->PlaceAt({214, 540, 330, 556});

    for (std::size_t i = 0; i < view_.compareButtons.size(); ++i) {
        const QString name = QStringLiteral("bipai%1").arg(i);
        view_.compareButtons[i] = button(name.toUtf8().constData(), skinDir_ + "bipai.bmp", 3, false);
    }
    view_.chipDownButton = button("chipdec", skinDir_ + "ChipDec.bmp", 4, true);
    view_.chipUpButton = button("chipinc", skinDir_ + "ChipInc.bmp", 4, true);
    view_.chipMinButton = button("chipmin", skinDir_ + "ChipMin.bmp", 4, true);
    view_.chipMaxButton = button("chipmax", skinDir_ + "ChipMax.bmp", 4, true);
    layoutReady_ = true;
}

void TFrmZjh::CreateSeats() {
    TD2_Layers& layers = manager_->Layers();
    heads_ = std::make_unique<THeadImgMng>();
    const TSeatContext context{*cards_, *heads_, *common_, TTimerSource::Ui(), skinDir_};
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        seats_[i] = std::make_unique<TZjhUser>(layers, context);
        seats_[i]->SetSeatIndex(static_cast<int>(i));
        seats_[i]->SetShown(false);
        seats_[i]->SetCardsVisible(false);
    }
    seats_[kLocalSeat]->SetLabelAlignment(2);
    // The player's own cards reach under the bet controls; the controls stay on top so that what
    // the player presses is what the player sees.
    for (TD2_Base* control : std::initializer_list<TD2_Base*>{
             view_.followButton, view_.lookButton, view_.foldButton, view_.chipDownButton, view_.chipUpButton,
             view_.chipMinButton, view_.chipMaxButton, view_.chippingLabel, view_.stakeLabel})
        layers.Move(layers.IndexOf(control), layers.Count() - 1);
    cardDeal_ = std::make_unique<TCardDeal>(*moveMng_);
    std::array<TZjhUser*, 6> dealt{};
    for (std::size_t i = 0; i < seats_.size(); ++i)
        dealt[i] = seats_[i].get();
    cardDeal_->SetSeats(dealt);
    cardDeal_->SetOnCardSound([this] { Wave().PlayCard(); });
    view_.readyButton = layers.Add<TD2_Button>();
    view_.readyButton->SetName("b_ready");
    view_.readyButton->LoadFromFile(skinDir_ + "start.bmp", 3);

    view_.giftSprite = layers.Add<TD2_sprite>();
    view_.giftSprite->LoadFromFile(appDir_ + "zjh/anim/a1.bmp", 4, 100);
    const float w = static_cast<float>(view_.giftSprite->FrameWidth());
    const float h = static_cast<float>(view_.giftSprite->FrameHeight());
    view_.giftSprite->PlaceAt({301 - std::floor(w / 2), 74 - std::floor(h / 2), 0, 0});
    view_.giftSprite->SetLoop(false);

    endScreen_ = std::make_unique<TZjhEndScreen>(layers, skinDir_ + "end.bmp", skinDir_ + "Ok.bmp");
    endScreen_->ShowPanel(false);
    for (auto& seat : seats_)
        seat->StartCountdown(0, false);

    for (std::size_t i = 0; i < view_.resultLines.size(); ++i) {
        auto* l = layers.Add<TD2_Lable>();
        // Named so that the skin can place them where the table's chat does not cover them.
        l->SetName(QStringLiteral("ResultLine%1").arg(i + 1));
        l->SetFontSize(10);
        l->SetFontColor(Qt::red);
        const float top = 540.0f + 15.0f * static_cast<float>(i);
        l->PlaceAt({5, top, 400, top + 15});
        l->SetVisible(false);
        view_.resultLines[i] = l;
    }
}

void TFrmZjh::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Showing the window delivers the size it was laid out at during creation: nothing to redo.
    if (event->size() == laidOutSize_) return;
    Guarded(LogApp(), "resize", [this] { FormResize(); });
}

void TFrmZjh::FormResize() {
    if (layoutReady_) {
        box_ = PanelBoxFor(width(), height());
        int top = box_.top;
        for (std::size_t i = 0; i < 4; ++i) {
            TD2_Image* image = rightColumn_[i];
            image->PlaceAt({static_cast<float>(box_.left), static_cast<float>(top), 0, 0});
            top += image->Height();
        }
        rightColumn_[4]->PlaceAt({static_cast<float>(box_.left), static_cast<float>(box_.bottom - 25),
                                  static_cast<float>(box_.width), static_cast<float>(box_.bottom - 6)});
        rightColumn_[5]->PlaceAt({static_cast<float>(box_.left), static_cast<float>(box_.bottom - 5), 0, 0});
        E_Input->resize(100, 19);
        TileLayout();
        // The layer manager covers the table area, so the column's windows never lie under it.
        manager_->setGeometry(0, 26, std::max(box_.left, 1), std::max(height() - 26, 1));
        if (room_) room_->move(RoomPanelPlace(width()));
        LayoutSeats();
        if (handNames_) handNames_->Layout();
    }
    // Only the background around the table and the room panel is ever seen, so only that is
    // painted and kept.
    const auto seenNow = [this] {
        QRegion seen(rect());
        if (manager_) seen -= manager_->geometry();
        // The panel's rounded corners are cut away by its shape: the background shows there.
        if (room_)
            seen -=
                room_->mask().isEmpty() ? QRegion(room_->geometry()) : room_->mask().translated(room_->pos());
        return seen;
    };
    try {
        QRegion seen = seenNow();
        std::optional<TsSkin::Parts> parts = skin_->ApplySkinInParts(seen);
        // A skin file may itself place the table or the panel: then paint what shows now.
        if (QRegion after = seenNow(); after != seen) parts = skin_->ApplySkinInParts(after);
        // Without a readable background file the parts shown so far stay.
        if (parts) img_back_->SetBands(*std::move(parts));
        skin_->LayoutSprites(manager_->Layers());
    } catch (const std::exception& e) {
        // A layout formula that cannot be evaluated leaves the rest where it was.
        ReportCaught(LogApp(), "skin layout", e.what());
    }
    // The gift buttons sit over the chat view, wherever the skin has just placed it.
    if (tableChat_) tableChat_->LayoutGiftButtons();
    laidOutSize_ = size();
}

void TFrmZjh::CreateSitOutNotice() {
    view_.sitOutLabel = manager_->Layers().Add<TD2_Lable>();
    view_.sitOutLabel->SetName("LblSitOut");
    view_.sitOutLabel->SetFontSize(12);
    view_.sitOutLabel->SetFontColor(Qt::yellow);
    view_.sitOutLabel->SetAlignment(2);
    view_.sitOutLabel->SetCaption(QStringLiteral("本局您在旁观，点“开始”加入下一局"));
    view_.sitOutLabel->SetVisible(false);
}

void TFrmZjh::LayoutSeats() {
    std::array<TTablePoint, 6> gather{};
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        if (!seats_[i]) continue;
        const TsRect anchor = SeatAnchor(static_cast<int>(i), view_.area.width, view_.area.height);
        seats_[i]->Layout(anchor);
        gather[i] = TMoveMng::SeatPointFor(anchor);
    }
    if (moveMng_) {
        moveMng_->SetTableSize(view_.area.width, view_.area.height);
        moveMng_->SetSeatPoints(gather);
    }
    if (endScreen_) endScreen_->Place(EndScreenPlace(view_.area));
    // Over the middle of the table, under the pot, where nothing else lies while the player
    // only watches; the skin may place it elsewhere by its name.
    if (view_.sitOutLabel) {
        const float middle = static_cast<float>(view_.area.width / 2);
        const float top = static_cast<float>(view_.area.height / 2 + 30);
        view_.sitOutLabel->PlaceAt({middle - 160, top, middle + 160, top + 20});
    }
}

void TFrmZjh::TileLayout() {
    view_.area = TableAreaFor(box_);
    const TileGrid grid = TileGridFor(view_.area);
    const int cells = std::min(grid.cols * grid.rows, kTileCount);
    if (grid.cols == tiles_.cols && grid.rows == tiles_.rows) {
        for (int i = cells; i < kTileCount; ++i)
            backTiles_[static_cast<std::size_t>(i)]->SetVisible(false);
        return;
    }
    tiles_ = grid;
    for (int i = 0; i < cells; ++i) {
        TD2_Image* t = backTiles_[static_cast<std::size_t>(i)];
        const QPoint at = TilePosition(i, grid.cols);
        t->PlaceAt({static_cast<float>(at.x()), static_cast<float>(at.y()), 0, 0});
        if (!t->Visible()) t->SetVisible(true);
    }
    // Tiles beyond the new grid go at the next layout with the same grid, as they always have; hide
    // them now too, so a shrinking window shows no stale tiles meanwhile.
    for (int i = cells; i < kTileCount; ++i)
        backTiles_[static_cast<std::size_t>(i)]->SetVisible(false);
}

} // namespace zjh
