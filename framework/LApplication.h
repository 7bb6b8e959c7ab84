#pragma once

// The application base handler: the end of every handler chain. It owns the main loop (whose
// next handler it is, and which owns the menu bar "APP") and serves the requests that panes,
// the keyboard, the mouse and modal dialogs send upwards:
//
//   "LHandler_Mode"        one modal step of the sending dialog (the main loop's RunModal)
//   "LMouse_Cursor"        from the mouse: nobody claimed the mouse, so the arrow cursor
//   "LKeyboard_Down"       of Delete or Backspace: after a menu refresh for the menu target,
//                          an enabled "LStdCmd_Delete" item is chosen (the key stays handled)
//   "LKeyboard_Char"       of a key without Ctrl, Alt and Meta that has a key spec: after a
//                          menu refresh, the enabled item with that key spec is chosen
//   "LKeyboard_Down", "LKeyboard_Up", "LKeyboard_Char"
//                          otherwise reached the end unused: the handled flag is cleared
//   "LPane_ReqCapture"     the sending pane becomes the mouse capture
//   "LPane_Defer"          the sending pane wants deferred work: it is sent "LPane_Deferred"
//                          once, at the next window update ("CMainLoopBase_Deferred"), however
//                          often it asked; panes that ask during that pass wait for the next
//   "LHandler_Destructing" a dying pane is forgotten (its deferred work, the capture)
//
// Everything else goes back to its sender. The about box and the view preferences (with the
// enabling of "LStdCmd_About", "LStdCmd_ViewPref" and "LStdCmd_Help") join with the dialogs,
// focus requests with the panes. The program's application object derives from
// it. Main thread only.

#include "foundation/LArray.h"
#include "foundation/LTypes.h"
#include "framework/CMacMainLoop.h"
#include "framework/LHandler.h"

class LApplication : public LHandler {
public:
    // Next null; the main loop is made with this application as its next handler, registers
    // with the application delegate (framework/AppDelegate.h) and takes the mouse state
    // (gMouse) and the window manager (gWindowMgr) when they exist; then the menu bar "APP" is
    // built.
    LApplication();
    ~LApplication() override;

    LEvent HandleEvent(LEvent event) override;

    CMacMainLoop& MainLoop() { return mMainLoop; }
    // The panes waiting for deferred work, in the order they asked.
    u32 DeferredCount() const { return mDeferredPanes.Count(); }

private:
    LEvent KeyDown(LEvent event);
    LEvent KeyChar(LEvent event);
    void AddDeferred(LHandler* pane);
    void RunDeferred();
    void ForgetHandler(LHandler* handler);

    LArrayOf<LHandler*> mDeferredPanes;  // not owned; each at most once
    CMacMainLoop mMainLoop;              // after the array, which its destruction notice uses
};

// The application object while it exists (start-up makes it), else null.
extern LApplication* gApplication;
