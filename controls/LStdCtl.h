#pragma once

// The native control pane: a pane whose content is one native control (platform/
// PlatformControl.h), which it owns and keeps in its window at the pane's rectangle.
//
// Placement (PlaceView): the control is in the window only while the pane is shown in a shown
// window and some of its rectangle is visible in the drawing context; a partly visible control
// sits in a clip view of the visible part, which exists only while needed. A placement asked
// for while the window paints only sets the size and is done again by a 0 ms timer, since the
// widget tree must not change inside a paint event.
//
// Enabling: the native control is enabled exactly when the pane is enabled in an active window
// and neither inactive flag is set (the flags masked with 0x3a equal 0x0a).
//
// A control drawn as a stand-in (the draw context says so: a list's prototype cell drawing one
// item after another) is never placed; it stays out of the window and draws into the port.
//
// Mouse: a click on a live pane hands the press to the native control (TrackMouseDown), which
// runs its own tracking; the pane takes the mouse capture so that the moves and the release
// reach the control too. The control's action comes to CtlTarget and becomes "LStdCtl_Selected"
// from the pane to its next handler (SendSelected), dispatched at once. The owner may delete
// the pane while it handles that event.
//
// Main thread only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/LFont.h"
#include "framework/LFrameSpec.h"
#include "framework/LPane.h"
#include "framework/LTimer.h"
#include "platform/PlatformControl.h"

class LPort;
class LStdCtl;
class PlatformContentView;

// The action target of a native control: hands each action to its owner's SendSelected.
class CtlTarget final : public PlatformControlDelegate {
public:
    explicit CtlTarget(LStdCtl* owner) : mOwner(owner) {}
    void ControlAction() override;

private:
    LStdCtl* mOwner; // not owned; owns this target
};

class LStdCtl : public LPane {
public:
    // next handler and container: parent (not owned). An adopting creation record hands over its
    // view (a PlatformControl*, transfers ownership); any other gives a pane without one.
    LStdCtl(LPane* parent, const LCtlSpec& spec);
    ~LStdCtl() override;

    LEvent HandleEvent(LEvent event) override;
    void OnStateChange(u32 op) override;
    void OnRectChanged(const CLRect& old) override;
    bool Intersects(const LRegionRef& region) override;
    // Only a control out of any window is drawn here (into a bitmap); in a window the widget
    // paints itself.
    void Draw(LPort& port) override;

    // The area hit tests meet and invalidations cover, for rect: the whole rectangle.
    virtual LRegionRef ControlRegion(const CLRect& rect);
    // Where the native control goes: the pane rectangle.
    virtual CLRect ViewRect();
    // Hands the current press to the control and takes the capture; consumes the click.
    virtual LEvent TrackMouseDown();
    // "LStdCtl_Selected" to the next handler, dispatched at once.
    virtual void SendSelected(PlatformControl* sender);

    void SetTitle(const LStr& title);
    // Empty without a native control (a progress bar).
    LStr GetTitle() const;
    // {0, 0, natural width, natural height}; empty without a native control.
    CLRect NaturalRect() const;
    // The offset from the top of a box of height to the baseline of one line of the font
    // centred in it.
    i32 BaselineFor(LPort& port, i32 height) const;
    void PlaceView();

    PlatformControl* View() const { return mView; }
    const LFont& Font() const { return mFont; }
    // A control, not a view that only shows (the progress bar): it has a target, a font and
    // an enabled state.
    bool IsControl() const { return mView && mTarget; }
    // The enabled rule over the pane's flags.
    bool WantsEnabled() const { return (mFlags & 0x3a) == 0x0a; }
    void UpdateEnabled();
    // The state operations that the enabled rule looks at.
    static bool ChangesEnabling(u32 op);

    // Text measures in the control's font, for the preferred sizes.
    i32 TextWidth(const char* text) const;
    i32 LineHeight() const;
    i32 Ascent() const;

protected:
    // The baseline size queries: -12 for the current height, -10 for the preferred height of
    // query 0. False for any other query.
    bool BaselineQuery(LPort& port, i32 query, i32& answer);
    // Makes a control of kind for a creation record of mode 0 and returns the adopting
    // record to build the pane with; passes any other on.
    static LCtlSpec Adopt(const LCtlSpec& spec, PlatformControlKind kind);
    // The font to the native control.
    void ApplyFont();

    PlatformContentView* mHostView = nullptr; // not owned; the window's content view
    CtlTarget* mTarget = nullptr;             // owned; null for a view that is not a control
    PlatformClipView* mClipView = nullptr;    // owned; only while the control is partly covered
    LFont mFont;
    PlatformControl* mView = nullptr;         // owned
    LTimer mPlaceTimer;

private:
    void DropClipView();
};
