#pragma once

// Native controls: one Qt widget each (push button, flat two-state button, check box, slider,
// pop-up list, scroll bar, progress bar), placed as a child of a window's content view, or of a
// clip view inside it, by the framework.
//
// The controls take no focus and no mouse events of their own: the content view makes its
// children transparent for the mouse, and the framework hands a press it routes to a control
// to TrackPress, and the moves and the release that follow to TrackMove and TrackRelease. The
// widget then runs its own tracking and reports its action to the delegate. Changes made
// through this interface never report an action; only the user's do. Wheel events never reach
// a control. The enabled state is only what SetEnabled last said.
//
// Lifetime: Dispose takes the widget out of its window and deletes it once the event being
// handled is done; the delegate is not called afterwards. Main thread only.

#include "platform/PlatformGeometry.h"
#include "platform/PlatformInputEvents.h"

#include <cstdint>
#include <string>

class PlatformContentView;
class PlatformFont;
class PlatformImage;
class PlatformPainter;
class PlatformClipView;
class QEvent;

enum class PlatformControlKind {
    kPushButton,   // a push button; clicked inside: an action
    kStateButton,  // a flat button that is only a look: highlight, state and image
    kCheckBox,     // a check box with its own toggle; each click: an action
    kSlider,       // a slider; each change of its value while tracked: an action
    kPopUp,        // a pop-up list; an item chosen: an action (also the selected one)
    kScrollBar,    // a scroll bar; each part hit (line, page, knob): an action, see HitPart
    kProgressBar,  // a determinate progress bar without text; no actions
};

class PlatformControlDelegate {
public:
    virtual ~PlatformControlDelegate() = default;
    virtual void ControlAction() = 0;
};

class PlatformControl {
public:
    // The parts of a scroll bar its last action hit.
    enum ScrollPart : int32_t {
        kPartNone = 0,
        kPartPageUp = 1,    // page up or left
        kPartKnob = 2,
        kPartPageDown = 3,  // page down or right
        kPartLineUp = 4,
        kPartLineDown = 5,
    };

    // A control of that kind, size 1 x 1, in no window; null when it cannot be made. A scroll
    // bar is vertical, its knob at 0 filling the slot; a slider's range is 0 to 1.
    static PlatformControl* Create(PlatformControlKind kind);
    // See above. The object must not be used afterwards.
    void Dispose();
    PlatformControl(const PlatformControl&) = delete;
    PlatformControl& operator=(const PlatformControl&) = delete;

    // Not owned; null: none.
    void SetDelegate(PlatformControlDelegate* delegate);
    PlatformControlKind Kind() const;

    // Placement. The frame is in the coordinates of the parent (the content view or the clip
    // view), y down.
    void PlaceIn(PlatformContentView* host, const PlatformRect& frame);
    void PlaceInClip(PlatformClipView* clip, const PlatformRect& frame);
    // Changes only the size, leaving the parent and the place alone.
    void SetSize(int32_t width, int32_t height);
    // Out of every window (hidden, no parent).
    void RemoveFromWindow();
    // In a window (it has a parent and shows there).
    bool IsInWindow() const;
    bool IsInClip(const PlatformClipView* clip) const;
    bool IsDirectlyIn(const PlatformContentView* host) const;
    PlatformRect Frame() const;

    void SetEnabled(bool enabled);
    bool IsEnabled() const;
    void SetFont(const PlatformFont& font);
    void SetTitle(const char* utf8);
    std::string Title() const;
    // The size the control asks for with its title, items or image.
    PlatformSize NaturalSize() const;
    // Draws the control, out of any window, with its top-left corner at (x, y) of painter.
    void RenderInto(PlatformPainter& painter, int32_t x, int32_t y);

    // Buttons: the pressed look; the default-button look (Return is the framework's); the on
    // state (check box, two-state button); the image of a two-state button (null: none).
    void SetHighlighted(bool highlighted);
    void SetDefaultLook(bool isDefault);
    void SetOn(bool on);
    bool IsOn() const;
    void SetImage(const PlatformImage* image);

    // Slider: range and value; vertical for a slider, a scroll bar and nothing else.
    void SetRange(int32_t minimum, int32_t maximum);
    int32_t Value() const;
    void SetValue(int32_t value);
    void SetVertical(bool vertical);
    bool IsVertical() const;

    // Scroll bar: the knob's place 0..1 (where the user has it now, also while dragging), the
    // part of the slot it fills 0..1; continuous: actions while the knob is dragged, else only
    // when it is let go.
    double KnobPosition() const;
    void SetKnobPosition(double position);
    double KnobProportion() const;
    void SetKnobProportion(double proportion);
    void SetContinuous(bool continuous);
    ScrollPart HitPart() const;

    // Pop-up list: items by index; a separator is an item with an empty title.
    int32_t CountItems() const;
    void InsertItem(const char* utf8, int32_t index);
    void InsertSeparator(int32_t index);
    void RemoveAllItems();
    std::string ItemTitle(int32_t index) const;
    void SelectItem(int32_t index);
    int32_t SelectedItem() const;

    // Progress bar: the maximum (the value stays 0).
    void SetMaximum(int32_t maximum);

    // Mouse tracking with the framework's events (global screen coordinates). TrackPress: the
    // left press; true when the control wants the moves and the release that follow (false
    // when it opened a window of its own, a pop-up list's menu, which takes the mouse itself).
    // A control disposed while it reports an action meanwhile is deleted when the call ends:
    // then every one of them answers false, and the caller touches nothing of it any more.
    bool TrackPress(const PlatformMouseEvent& event);
    bool TrackMove(const PlatformMouseEvent& event);
    bool TrackRelease(double x, double y);
    bool IsTracking() const;

    // The platform layer's inside of the object.
    struct Impl;

private:
    friend struct PlatformControlAccess; // platform/PlatformControlQt.h
    explicit PlatformControl(Impl* impl) : mImpl(impl) {}
    // Sends a tracking event to the widget; false when the control was disposed meanwhile
    // (and is deleted now).
    bool SendTracked(QEvent* event);
    ~PlatformControl();

    Impl* mImpl; // owned
};

// A plain view that clips a control partly out of sight; in no window until placed.
class PlatformClipView {
public:
    // Null when it cannot be made.
    static PlatformClipView* Create();
    void Dispose();
    PlatformClipView(const PlatformClipView&) = delete;
    PlatformClipView& operator=(const PlatformClipView&) = delete;

    // A child of host's content at frame (content coordinates), shown.
    void PlaceIn(PlatformContentView* host, const PlatformRect& frame);
    PlatformRect Frame() const;

    struct Impl;

private:
    friend class PlatformControl;
    friend struct PlatformControlAccess;
    explicit PlatformClipView(Impl* impl) : mImpl(impl) {}
    ~PlatformClipView();

    Impl* mImpl; // owned
};

// The width of a scroll bar in the desktop's style, regular or small.
int32_t PlatformScrollerWidth(bool small);
// The thickness of a slider in the desktop's style (0 when the style gives none).
int32_t PlatformSliderThickness();
