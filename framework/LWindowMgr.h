#pragma once

// The window manager: one instance from launch to termination (gWindowMgr). It creates, shows,
// orders, hides and destroys the native windows of the framework's windows, answers which
// window is in front, places windows on the screens (holding the display list), and is the
// window layer of the main loop (framework/LMainLoopHooks.h).
//
//   Select         a panel comes to the front without taking the focus and gets
//                  "LWindow_Activate"; any other window, unless it is the key window already,
//                  becomes key and comes to the front
//   ShowBehind     a hidden window goes directly behind the front-most visible window of its
//                  kind (to the front when there is none); a panel then gets "LWindow_Activate"
//   Hide           ends the window's modal session and takes it off the screen
//
// A window that is shown for the first time (it is not visible yet) first gets
// "CViewPrefs_Changed", so that its frame takes the current fonts before it is seen. Modal
// dialogs (kind 3) are modal for the application while they are shown. An application on this
// desktop is never hidden, so nothing waits for it to come back. Main thread only.

#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LDisplayList.h"
#include "framework/LMainLoopHooks.h"

class LWindow;
struct LFrameSpec;

class LWindowMgr : public LMainLoopWindows {
public:
    // Becomes gWindowMgr.
    LWindowMgr();
    ~LWindowMgr() override;

    // The native window of the frame record's style (none without a style); the window's fields.
    virtual void CreateNative(LWindow& window, const LFrameSpec& spec);
    // Ends the window's modal session and disposes of its native window.
    virtual void DestroyNative(LWindow& window);
    virtual void Select(LWindow* window);
    virtual void ShowBehind(LWindow* window);
    virtual void Hide(LWindow* window);
    // Hide, then deletes the window (nothing for null).
    virtual void HideAndDelete(LWindow* window);

    // The front-most visible framework window of that kind, or null.
    LWindow* FindFrontWindowOfKind(u32 kind);
    // Places the window's content at contentRect, kept on screen; when the system gives less
    // than asked (a position pushed down by a panel, a size cut by the screen), one correction
    // pass moves and grows the request by the difference and places it again.
    void SetWindowContentRect(LWindow* window, const CLRect& contentRect);
    // Moves contentRect so that the window's frame for it is on the best display's visible
    // part (nothing without a native window).
    void KeepRectOnScreen(LWindow* window, CLRect& contentRect);

    LDisplayList& Displays() { return mDisplays; }

    // LMainLoopWindows
    LHandler* FrontWindowOfKind(u32 kind) override;
    u32 WindowKind(LHandler* window) override;
    bool IsWindow(LHandler* window) override;
    LHandler* WindowUnderPoint(i32 x, i32 y) override;
    void BeginModalSession(LHandler* window) override;
    void EndModalSession(LHandler* window) override;
    bool HasKeyWindow() override;
    LHandler* KeyWindow() override;
    LHandler* FrameTarget(LHandler* frame) override;
    bool MouseLocation(i32* x, i32* y) override;
    bool IsDragOverView() override;
    void MouseLeave() override;

private:
    // "CViewPrefs_Changed" for a window that is not visible yet.
    void PrepareFirstShow(LWindow& window);
    // The window the handler is, when it is one of the framework's windows.
    LWindow* AsWindow(LHandler* handler);

    LDisplayList mDisplays;
};

// The window manager while it exists, else null.
extern LWindowMgr* gWindowMgr;
