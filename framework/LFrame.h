#pragma once

// The frame: the pane that contains panes. Every window, dialog, list cell and sub-frame is an
// LFrame or derives from one.
//
// A window frame owns a native window (LWindow): it has no container, its rectangle is the
// window's content at 0, 0, and it turns the window's events into mouse and frame events for
// the pane under the mouse. A nested frame sits in a container like any pane; its rectangle is
// in the container's coordinates and its children's rectangles are in its own, whose origin is
// its top-left corner.
//
// Children. Every pane whose container is the frame is in its child list, in construction order
// (later ones on top); the frame brings each new child to its own state and passes every state
// operation down the tree (so window shown in a child means the window is on screen and every
// enclosing frame is shown; window active, the window is active and every enclosing frame is
// enabled). Window frames whose next handler is the frame are its child frames, newest first.
// Children are normally members of the object that owns the frame and unlink themselves when
// they go first; whatever is still linked when the frame goes is deleted by it.
//
// Focus. The frame keeps which child holds its keyboard focus (the focus holder) and steps the
// focus in reading order (LFocusChain) on Tab, when it is focused without a holder and when it
// is entered from outside. A window frame counts as focused while it is enabled.
//
// Layout. A 'TLYO' template of three strings (declarations, size script, placement script,
// docs/layouts.md) lays the children out: in mode 0 through a layout interpreter built for one
// pass, in mode 1 through a compiled layout engine the frame keeps. A frame with fewer than two
// strings is never laid out and never defers. Layouts run when a child is made (deferred to
// the main loop with "LPane_Defer"), when a child's preferred size changes ("LPane_Pref"), when
// the frame's size changes (placement only), on state op 23, and when an owner asks (Layout,
// FitWindow). A window only grows in Layout; FitWindow gives it exactly its preferred size.
// Rectangles relative to no pane (the size script's pp(0, ...) of a window frame, Layout's and
// FitWindow's window bounds, PlaceWindow of a window frame) are in screen coordinates.
//
// Drawing. Invalidations come in the frame's coordinates and go up clipped to its rectangle; a
// window frame marks them in its window. A frame with a background colour paints its whole
// rectangle: erasing is its own, and what was invalidated for redrawing only (the pending
// no-erase region) is not painted over. Draw clips to the rectangle, paints the background and
// then every child that meets the clip, with its focus ring.
//
// The pane under the mouse (the hovered pane) is one for all frames; it is forgotten when it
// goes. Main thread only.

#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/LFocusChain.h"
#include "framework/LFrameSpec.h"
#include "framework/LPane.h"
#include "framework/LRegion.h"
#include "framework/LStrListRes.h"
#include "framework/LThemeColor.h"

class LLayoutEngine;
class LLayoutInterp;
class LMenuSet;
class LWindow;

class LFrame : public LPane {
public:
    // Layout modes of SetLayout.
    static constexpr u32 kInterpreted = 0;
    static constexpr u32 kCompiled = 1;

    // next and container not owned. A spec that names a window style makes the frame's window
    // (the frame has no container then) and sends "LFrame_Constructing" to next.
    LFrame(LHandler* next, LPane* container, const LFrameSpec& spec = DefaultFrameSpec());
    // Forgets the frame as hovered pane, "LFrame_Destructing" to next for a window frame,
    // deletes the child window frames and the children still linked, then the window.
    ~LFrame() override;

    // The template (held; null: none). Mode 1 makes the compiled engine over it, every other
    // mode drops the engine.
    void SetLayout(const LRefOf<LStrListHolder>& layout, u32 mode = kInterpreted);
    // Places the children; a window frame first takes its preferred size when its rectangle is
    // empty, or grows its window to it.
    void Layout();
    // The same for a window frame, which takes exactly its preferred size.
    void FitWindow();

    // The window manager shows and selects the window, then state op 4 (nothing without one).
    void Show();
    // State op 5, then the window manager hides the window.
    void Hide();
    void SetTitle(const char* utf8);
    // The window's content rectangle on screen; {0, 0, 0, 0} without a window.
    CLRect GetWindowRect() const;
    // Moves the window to rect (in the container's coordinates; on screen without a
    // container); the frame takes the content size.
    void PlaceWindow(const CLRect& rect);
    // Sizes and places the window: the size limited by "LWindowPlacer_Grow" and snapped by
    // "LWindowPlacer_Sizing", at rect's top-left corner relative to the pane's place on screen
    // (on screen for null); the frame takes the content size.
    void SetWindowBounds(const CLRect& rect, LPane* relativeTo);

    // The background colour (null: transparent); a change gives every child state op 9.
    void SetBackColor(const LThemeColorRef& colour);
    // SetState(op) on every child.
    void SetChildState(u32 op);
    // "LMouse_Leave" to the hovered pane, which is forgotten (the cursor poll calls it when the
    // mouse is over no window).
    static void MouseLeave();
    static LPane* HoveredPane();

    LWindow* Window() const { return mWindow; }
    LPane* FocusHolder() const { return mFocusHolder; }
    const SSListOf<LPane>& Children() const { return mChildren; }
    const SSListOf<LFrame>& ChildFrames() const { return mChildFrames; }
    const LThemeColorRef& BackColor() const { return mBackground; }
    const LRefOf<LStrListHolder>& LayoutTemplate() const { return mLayout; }
    LLayoutEngine* Engine() const { return mEngine; }
    // The menu set the window owns, or null.
    LMenuSet* WindowMenuSet() const;

    // LPane
    LEvent HandleEvent(LEvent event) override;
    void GetDrawContext(LDrawContext& context) override;
    // Regions in the frame's coordinates.
    void Invalidate(const LRegionRef& redraw, const LRegionRef& erase) override;
    void OnStateChange(u32 op) override;
    void OnRectChanged(const CLRect& old) override;
    LHandler* GetTarget() override;
    LPane* FindPaneAt(const CLPoint& point) override;
    i32 PrefWidth(LPort& context, i32 code) override;
    i32 PrefHeight(LPort& context, i32 code) override;
    void Draw(LPort& port) override;
    bool FocusNearest(const CLPoint& point) override;
    bool RequestFocus(bool backward, bool fromEdge) override;

protected:
    // Layout hooks, empty here. Begin: after the declarations, before the size or placement
    // script (set script variables); End: after the placement (read the placed rectangles).
    // The Engine hooks are the same for the compiled engine, in layout mode 1.
    virtual void LayoutBegin(LPort& context, LLayoutInterp& interp);
    virtual void LayoutEnd(LPort& context, LLayoutInterp& interp);
    virtual void EngineBegin(LPort& context, LLayoutEngine& engine);
    virtual void EngineEnd(LPort& context, LLayoutEngine& engine);

    // Unlinks and deletes the child window frames, then the child panes still linked.
    void DeleteChildren();

private:
    friend class LFrameLayoutPass;

    bool HasLayout() const;
    // A window frame counts as focused while enabled, a nested frame while it holds its
    // container's focus.
    bool IsFocusedFrame() const;
    // The old holder gets state op 11 after the field has changed.
    void SetFocusHolder(LPane* pane);
    void ForgetFocusHolder(LPane* pane);
    // One focus step in reading order; true when the focus moved.
    bool StepFocus(bool backward);
    // Layout and FitWindow.
    void LayOut(bool fit);
    // The placement alone, after a change of size.
    void Replace();
    // Preferred size of the template, or false when there is none or it gave none.
    bool PreferredRect(LPort& context, CLRect& preferred);
    // The window's content goes to content (screen coordinates); the frame takes its size.
    void MoveWindow(const CLRect& content);
    // The rectangle and its regions, in the frame's own coordinates.
    CLRect LocalRect() const { return {0, 0, mRect.Width(), mRect.Height()}; }
    // The mouse position in the frame's coordinates (a window frame's).
    CLPoint MouseInFrame() const;
    // The pane under the mouse, or the frame.
    LPane* PaneUnderMouse();
    void SendFromMouse(const char* name, LPane* pane);
    void SendToNext(const char* name);

    LEvent HandleChildEvent(LEvent event);
    LEvent HandleWindowEvent(LEvent event);
    LEvent HandleOwnEvent(LEvent event);
    LEvent Default(LEvent event);
    void DrawWindow();

    LWindow* mWindow = nullptr;       // owned; the window manager deletes it
    LPane* mFocusHolder = nullptr;    // not owned
    LRegionRef mPendingNoErase;       // frame coordinates
    LThemeColorRef mBackground;
    SSListOf<LPane> mChildren;        // not owned, unless still linked at destruction
    SSListOf<LFrame> mChildFrames;    // not owned, unless still linked at destruction
    LFocusChain mFocusOrder;
    LRefOf<LStrListHolder> mLayout;
    LLayoutEngine* mEngine = nullptr; // owned; layout mode 1 only
    bool mSettingBounds = false;      // SetWindowBounds asks for the limits
};
