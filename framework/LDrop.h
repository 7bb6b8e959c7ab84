#pragma once

// The receiving side of drag and drop: one LDrop per window that has drop targets, kept in a
// process-wide registry and registered while at least one tracker or drop pane of the window
// is (RegisterDropWindow, UnregisterDropWindow). The window's delegate hands it the platform's
// drag callbacks (platform/PlatformDrag.h), which it turns into events, all with the LDrop as
// sender:
//
//   entered   "LDrop_EnterWin" to the window (LWindow); when it comes back unconsumed the
//             window takes part in the drag, and the pane under the mouse is sensed
//   updated   the pane under the mouse is sensed
//   exited    the target is cleared and sent "LDrop_Leave"
//   drop      the target is cleared and sent "LDrop_Drop"; the drop is done when the target
//             set a feedback other than 0 meanwhile
//
// Sensing sends "LDrop_Sense" to the pane under the mouse (the frame's FindPaneAt), or to the
// LDrop itself when there is none. A pane that wants the drag consumes it and makes itself the
// target (SetTarget), which sends it "LDrop_Enter" once and "LDrop_Drag" on every update; it
// sets the feedback there. When "LDrop_Sense" or "LDrop_Enter" comes back unconsumed, no pane
// took the drag: the target is cleared (and sent "LDrop_Leave") and the feedback is 0.
//
// Feedback, set by the target: 0 none, 1 the source's own choice, 2 move, 3 copy, 4 copy shown
// with a plus, 5 link. Before each callback it is 0 again. The drag system shows the cursor of
// the operation answered.
//
// Data: typed scrap data is read through the accessor (Accessor, PasteboardHasType) only when
// the drag started in this application; a drop from another program offers none of the
// application's private types, so it is refused wherever only they are wanted. Files dropped
// from a file manager come through their URLs (DroppedFileCount, DroppedFile), local files
// only. Main thread only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/CLRect.h"
#include "framework/LHandler.h"
#include "framework/LScrapData.h"

class PlatformMimeSource;
class PlatformWindow;
struct PlatformDragInfo;

class LDrop : public LHandler, public SSLink {
public:
    static constexpr u32 kFeedbackNone = 0;
    static constexpr u32 kFeedbackSourceChoice = 1;
    static constexpr u32 kFeedbackMove = 2;
    static constexpr u32 kFeedbackCopy = 3;
    static constexpr u32 kFeedbackCopyPlus = 4;
    static constexpr u32 kFeedbackLink = 5;

    // window: not owned; the LDrop goes before it (its last registration goes with the panes).
    explicit LDrop(PlatformWindow* window);
    ~LDrop() override;

    PlatformWindow* Window() const { return mWindow; }
    // Count + 1; the first makes the window accept drops and tells its delegate.
    void Register();
    // Count - 1; the last stops both. Whether registrations remain.
    bool Unregister();

    // A different handler becomes the target: the old one gets "LDrop_Leave", the new one
    // "LDrop_Enter"; then, in every case, "LDrop_Drag".
    void SetTarget(LHandler* handler);
    // When handler is the target: cleared, and it gets "LDrop_Leave".
    void ClearTarget(LHandler* handler);
    LHandler* Target() const { return mTarget; }

    void SetFeedback(u32 feedback) { mFeedback = feedback; }
    u32 Feedback() const { return mFeedback; }
    // The source allows copy and nothing else (of copy, link, generic and move).
    bool IsCopyOnly() const;
    // Shift is held in the drag's latest event (not the mouse object's, which no event of the
    // drag updates).
    bool IsShiftDown() const;
    u32 Modifiers() const { return mModifiers; }
    // The mouse in top-left screen coordinates.
    const CLPoint& Location() const { return mLocation; }
    u32 SourceMask() const { return mSourceMask; }
    bool IsFromHere() const { return mFromHere != 0; }
    bool WindowAccepts() const { return mWindowAccepts != 0; }

    // Whether the dragged data holds the type (never for a drag from another program).
    bool PasteboardHasType(const LScrapType& type);
    CScrapAcs_Cca& Accessor() { return mAccessor; }

    // The dragged local files (a file manager's URLs), as volume URLs; "" past the last.
    u32 DroppedFileCount();
    bool HasDroppedFiles() { return DroppedFileCount() != 0; }
    LStr DroppedFile(u32 index);
    // The same, with a symbolic link resolved to its target.
    LStr DroppedFileResolved(u32 index);

    LEvent HandleEvent(LEvent event) override;

    // The window delegate's callbacks; the answers are platform drag operations.
    bool DraggingEntered(const PlatformDragInfo& info, u32& operations);
    u32 DraggingUpdated(const PlatformDragInfo& info);
    void DraggingExited();
    u32 PerformDrop(const PlatformDragInfo& info);

private:
    void Refresh(const PlatformDragInfo& info);
    void Forget();
    void SensePane();
    // The operations of the feedback.
    u32 Answer() const;

    u32 mCount = 0;
    u8 mWindowAccepts = 0;
    u8 mFromHere = 0;
    u32 mFeedback = 0;
    PlatformWindow* mWindow;                // not owned
    CLPoint mLocation;
    PlatformMimeSource* mData = nullptr;    // the drag's, during a callback only
    LHandler* mTarget = nullptr;            // not owned
    u32 mSourceMask = 0;
    u32 mModifiers = 0;                     // the drag event's keys
    CScrapAcs_Cca mAccessor;                // bound to mData for drags from here
};

// The window's LDrop, made when it has none, registered once more; null without a window or
// memory.
LDrop* RegisterDropWindow(PlatformWindow* window);
// One registration less; the last deletes the window's LDrop.
void UnregisterDropWindow(PlatformWindow* window);
// The window's LDrop, or null.
LDrop* FindDrop(PlatformWindow* window);
// Some LDrop has a target (a drag is over a pane that wants it).
bool AnyDropTarget();
