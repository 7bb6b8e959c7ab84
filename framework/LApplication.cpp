/*
 * Ends the handler chain and owns the main loop: it starts modal runs, passes on capture requests
 * and turns keys that nobody used into menu choices. Panes that ask to be deferred collect in
 * mDeferredPanes; the first one makes the loop request an update, the loop answers with
 * CMainLoopBase_Deferred, and RunDeferred then sends each waiting pane its event.
 */
#include "framework/LApplication.h"

#include "framework/AppDelegate.h"
#include "framework/LEventNames.h"
#include "foundation/LStrBuilder.h"
#include "framework/LKeyboard.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuKeys.h"
#include "framework/LMouse.h"
#include "framework/LStdCmds.h"
#include "framework/LWindowMgr.h"

LApplication* gApplication = nullptr;

namespace {

constexpr u8 kDeleteChar = 127;
constexpr u8 kBackspaceChar = 8;

LEvent Consumed()
{
    return LEvent{};
}

// The key reached the end of the chain unused.
LEvent KeyUnused()
{
    // The returned event is the same as for a used key, so this flag alone carries the difference.
    if (gKeyboard)
        gKeyboard->SetHandled(false);
    return Consumed();
}

}  // namespace

LApplication::LApplication() : LHandler(nullptr), mMainLoop(this)
{
    if (gAppDelegate) {
        gAppDelegate->SetMain(&mMainLoop);
        mMainLoop.SetDelegate(gAppDelegate);
    }
    // InitAppGlobals makes the mouse and the window manager before the application; the null tests
    // let one be built without them.
    if (gMouse)
        mMainLoop.SetMouse(gMouse);
    mMainLoop.BuildMenuBar("APP");
    if (gWindowMgr)
        mMainLoop.SetWindows(gWindowMgr);
}

LApplication::~LApplication()
{
    // Cleared only while it still names this loop, so that another loop set in the meantime is
    // left in place.
    if (gAppDelegate && gAppDelegate->Main() == &mMainLoop)
        gAppDelegate->SetMain(nullptr);
    mMainLoop.SetDelegate(nullptr);
    mMainLoop.SetMouse(nullptr);
    mMainLoop.SetWindows(nullptr);
}

LEvent LApplication::HandleEvent(LEvent event)
{
    if (event.Is(LHandler_Mode)) {
        mMainLoop.RunModal(event.mSender);
        return Consumed();
    }
    if (gMouse && event.mSender == gMouse) {
        if (event.Is(LMouse_Cursor)) {
            SetCursorShape(kArrowCursor);
            return Consumed();
        }
        return LHandler::HandleEvent(event);
    }
    if (gKeyboard && event.mSender == gKeyboard) {
        if (event.Is(LKeyboard_Down))
            return KeyDown(event);
        if (event.Is(LKeyboard_Char))
            return KeyChar(event);
    }
    // Reached by key-up events and by key events whose sender is not gKeyboard; neither is tried
    // on the menus.
    if (event.Is(LKeyboard_Down) || event.Is(LKeyboard_Up) || event.Is(LKeyboard_Char))
        return KeyUnused();
    if (event.Is(LPane_ReqCapture)) {
        mMainLoop.SetCapture(event.mSender);
        return Consumed();
    }
    if (event.Is(LPane_Defer)) {
        AddDeferred(event.mSender);
        return Consumed();
    }
    if (event.mSender == &mMainLoop) {
        if (event.Is(CMainLoopBase_Deferred)) {
            RunDeferred();
            return Consumed();
        }
        return LHandler::HandleEvent(event);
    }
    // A dying handler must leave the waiting panes and the mouse capture, or a later event would
    // go to a dangling pointer.
    if (event.Is(LHandler_Destructing))
        ForgetHandler(event.mSender);
    return LHandler::HandleEvent(event);
}

LEvent LApplication::KeyDown(LEvent)
{
    LMenuBar* bar = mMainLoop.MenuBar();
    // HandleEvent has already checked that gKeyboard is not null.
    const u8 c = gKeyboard->Char();
    if (!bar || (c != kDeleteChar && c != kBackspaceChar))
        return KeyUnused();
    if (!bar->ChooseByCommand(LStdCmd_Delete, mMainLoop.MenuTarget()))
        return KeyUnused();
    return Consumed();
}

LEvent LApplication::KeyChar(LEvent)
{
    LMenuBar* bar = mMainLoop.MenuBar();
    LStrBuilder keySpec;
    if (!bar || gKeyboard->IsControl() || gKeyboard->IsOption() || gKeyboard->IsCommand() ||
        !FormatKeyCombo(*gKeyboard, keySpec))
        return KeyUnused();
    bar->ChooseByKey(keySpec.CStr(), mMainLoop.MenuTarget());
    return Consumed();
}

void LApplication::AddDeferred(LHandler* pane)
{
    // A pane waits at most once, however often it asks.
    for (u32 i = 0; i < mDeferredPanes.Count(); ++i) {
        if (mDeferredPanes[i] == pane)
            return;
    }
    // Only the pane that makes the array non-empty requests an update; later ones are served by
    // the same pass.
    if (mDeferredPanes.AppendOne(pane) && mDeferredPanes.Count() == 1)
        mMainLoop.RequestUpdate();
}

void LApplication::RunDeferred()
{
    // From the last to the first; panes added meanwhile sit above i and wait for the next
    // pass, and panes that die meanwhile leave the array (ForgetHandler).
    bool becameEmpty = false;
    // With A, B and C waiting, C goes first. If it adds D, the array is A, B, D; then B and A are
    // served and D is left for the next pass.
    u32 i = mDeferredPanes.Count();
    while (i != 0) {
        --i;
        LHandler* pane = mDeferredPanes[i];
        // Taken out before its event is sent, so a pane that asks again while handling it is
        // queued anew instead of being dropped as a duplicate.
        mDeferredPanes.Remove(i, 1);
        if (mDeferredPanes.Count() == 0)
            becameEmpty = true;
        DispatchEvent(LEvent::Make(LPane_Deferred, pane, pane));
        // Panes that died during the event may have left the array shorter than i, and the next
        // index would lie past its end.
        if (i > mDeferredPanes.Count())
            i = mDeferredPanes.Count();
    }
    // A pane that asked while others still waited made no request of its own.
    if (!becameEmpty && mDeferredPanes.Count() != 0)
        mMainLoop.RequestUpdate();
}

void LApplication::ForgetHandler(LHandler* handler)
{
    for (u32 i = mDeferredPanes.Count(); i-- > 0;) {
        if (mDeferredPanes[i] == handler) {
            mDeferredPanes.Remove(i, 1);
            // AddDeferred keeps no duplicates, so one match is enough.
            break;
        }
    }
    if (gMouse && gMouse->Capture() == handler)
        gMouse->StoreCapture(nullptr);
}
