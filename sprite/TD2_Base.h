#pragma once
// The base of every sprite: a positioned layer of one TD2_Layers collection with a name (its
// section in the skin layout), a caption, a click callback, enabled and hover flags, integer views
// of its float rectangle, and the mouse and animation hooks that TD2_Manager calls.
#include "sprite/TD2_Types.h"

#include <QRect>
#include <QString>
#include <functional>

class QPainter;

namespace zjh {

class TD2_Layers;

class TD2_Base {
public:
    using TNotifyEvent = std::function<void(TD2_Base* sender)>;

    explicit TD2_Base(TD2_Layers& layers);
    virtual ~TD2_Base();
    TD2_Base(const TD2_Base&) = delete;
    TD2_Base& operator=(const TD2_Base&) = delete;

    TD2_Layers& Layers() const { return layers_; }

    // The rectangle as stored, default (0, 0, 64, 64).
    const TFloatRect& Location() const { return location_; }
    // Passes `rect` through AdjustLocation, stores the result and repaints when it moved or resized.
    void PlaceAt(const TFloatRect& rect);

    // Integer views, rounded with halves to even. Width and Height may be negative.
    int Left() const { return RoundHalfEven(location_.Left); }
    int Top() const { return RoundHalfEven(location_.Top); }
    int Width() const { return RoundHalfEven(double{location_.Right} - location_.Left); }
    int Height() const { return RoundHalfEven(double{location_.Bottom} - location_.Top); }
    void SetLeft(int x);
    void SetTop(int y);
    void SetWidth(int w);
    void SetHeight(int h);

    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    // Left <= x < Right and Top <= y < Bottom: an empty or inverted rectangle is never hit.
    bool HitTest(int x, int y) const;

    // Asks the manager to repaint this sprite.
    void Changed();
    // Draws the sprite into the manager's buffer.
    virtual void Paint(QPainter& buffer);
    // Every pixel Paint may touch, in control pixels; the manager recomposes only these.
    virtual QRect PaintBounds() const;
    // Pixels Paint covers with fully opaque colour, in control pixels: the manager paints nothing
    // that lies under them. Empty unless a kind knows better.
    virtual QRect OpaqueBounds() const { return {}; }

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    bool Loaded() const { return loaded_; }
    bool Hovered() const { return hovered_; }
    bool Enabled() const { return enabled_; }

    TNotifyEvent OnClick;
    // Calls OnClick with this sprite as sender.
    void Click();

    virtual void SetEnabled(bool value);
    // Called on each animation step while any sprite animates. A sprite that needs steps says so
    // by Animating() and calls AnimationStarted() when it begins: the manager's timer runs only
    // while some sprite animates, so a still table costs nothing.
    virtual void Tick();
    virtual bool Animating() const { return false; }
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);

protected:
    virtual TFloatRect AdjustLocation(const TFloatRect& requested);
    // Wakes the manager's animation timer.
    void AnimationStarted();
    void SetLoaded(bool value) { loaded_ = value; }

private:
    friend class TD2_Manager;

    TD2_Layers& layers_;
    TFloatRect location_{0, 0, 64, 64};
    bool visible_ = true;
    QString caption_;
    bool loaded_ = false;
    bool hovered_ = false;
    QString name_;
    bool enabled_ = true;

    // Kept by the manager: the pixels this sprite covered at the last composition, and whether a
    // repaint is pending.
    QRect painted_;
    bool pending_ = false;
};

} // namespace zjh
