#pragma once

// The framework's handle of one native window, created and owned by the root frame of a
// window or dialog. Its next handler is that frame: every event the bridge makes of the native
// window (framework/native/) goes from the window to its frame.
//
// Construction asks the window manager for the native window of the frame record's style and attaches
// the bridge (a window delegate and a content view delegate, owned by the native window);
// without a style, or when the style makes none, the window has no native window, is in no
// list, and all its native queries and commands do nothing or give empty results. The windows
// that have a native window are in one global list, newest first.
//
// An ordinary window (kind 1) carries the menu bar (LMenuBarHost) while a global menu bar
// exists: the global bar's menus and, when the owned object is a menu set, that set's. Opening
// one of its menus first makes the window the key window, so that the refresh that follows
// sees its frame's target and its installed set.
//
// Destruction deletes the menu bar and the owned object, detaches the bridge at once (no callback reaches the
// window or its frame afterwards), leaves the list and lets the window manager dispose of the
// native window, which goes later (a widget must not be deleted inside its own event handler).
// Rectangles are in global screen coordinates. Main thread only.

#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/CLRect.h"
#include "framework/LHandler.h"
#include "framework/LRegion.h"
#include "framework/LWindowStyle.h"

class LMenuBarHost;
class LMenuSet;
class LPane;
class LWindowOwned;
class MWindowDelegate;
class PlatformContentView;
class PlatformWindow;
struct LFrameSpec;

class LWindow : public LHandler, public SSLink {
public:
    // frame: the window's root frame, its next handler (not owned).
    LWindow(const LFrameSpec& spec, LPane* frame);
    ~LWindow() override;

    LPane* Frame() const { return mFrame; }
    PlatformWindow* Native() const { return mNative; }
    // The native window of window; null for a null window.
    static PlatformWindow* NativeOf(const LWindow* window) { return window ? window->mNative : nullptr; }
    u32 Kind() const { return mKind; }
    LWindowStyle* Style() const { return mStyle.Get(); }
    MWindowDelegate* Delegate() const { return mDelegate; }

    bool IsVisible() const;
    bool IsClosable() const;
    bool IsResizable() const;
    CLRect ContentRect() const;
    CLRect FrameRect() const;
    // The window frame for that content rectangle (the rectangle itself without a native
    // window).
    CLRect FrameForContent(const CLRect& contentRect) const;
    void SetContentRect(const CLRect& contentRect);
    void SetTitle(const char* utf8);
    // Marks the bounds of region (content coordinates) for repainting.
    void InvalidateRegion(const LRegionRef& region);
    // Repaints what is marked at once ("LPane_UpdateNow" of the window's frame).
    void DisplayNow();
    // A panel becomes the key window.
    void MakeKeyIfPanel();
    PlatformContentView* ContentView() const;

    LWindowOwned* Owned() const { return mOwned; }
    // Takes over owned (transfers ownership); a previous one is deleted.
    void SetOwned(LWindowOwned* owned);
    // The owned object's menu set, or null.
    LMenuSet* MenuSet() const;
    // The menu bar the window carries, or null.
    LMenuBarHost* MenuBar() const { return mMenuBar; }

    // The window after window in the global list; the first for null.
    static LWindow* NextInList(const LWindow* window);

private:
    friend class LWindowMgr;

    // The host's opening callback: the window becomes key at once.
    static void MenuOpening(void* self, LMenuBarHost* host);
    void HostMenuBar();

    LPane* mFrame;                        // not owned
    LWindowCloseProc mCloseProc = nullptr;
    u32 mKind;
    PlatformWindow* mNative = nullptr;    // owned; disposed of by the window manager
    LWindowStyleRef mStyle;
    LWindowOwned* mOwned = nullptr;       // owned
    LMenuBarHost* mMenuBar = nullptr;     // owned; shows the owned object's set
    MWindowDelegate* mDelegate = nullptr; // owned by the native window; detached with it
};

// The framework window of a native window; null for none (and for null).
LWindow* LWindowFromNSWindow(const PlatformWindow* native);
// The front-most window of the application that takes mouse events and whose content holds
// the point (global screen coordinates); null when there is none.
LWindow* WindowUnderPoint(const CLPoint& point);
// The application's key window when it is a framework window's native window, else null.
PlatformWindow* KeyNSWindow();
