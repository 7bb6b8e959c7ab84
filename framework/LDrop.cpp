/*
 * Turns the platform's drag callbacks into events and the handlers' reactions into drag
 * operations. Refresh takes in the drag's state, events go out, and the handlers call SetTarget
 * and SetFeedback while these are dispatched; Answer then translates the feedback and Forget lets
 * go of the data. DraggingEntered settles whether the window takes part, and the later callbacks
 * do nothing for the target unless it does. The registry functions at the end own the LDrop
 * objects and delete one when its last registration goes.
 */
#include "framework/LDrop.h"

#include "foundation/FileOps.h"
#include "foundation/FileUriList.h"
#include "foundation/VolumeUrl.h"
#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"
#include "framework/LPane.h"
#include "framework/LWindow.h"
#include "framework/native/MWindowDelegate.h"
#include "platform/PlatformDrag.h"
#include "platform/PlatformWindow.h"

#include <new>
#include <string>

namespace {

constexpr char kUriListType[] = "text/uri-list";
// Copy, link, generic and move.
constexpr u32 kKnownOperations =
    kPlatformDragCopy | kPlatformDragLink | kPlatformDragGeneric | kPlatformDragMove;

SSListOf<LDrop>& Registry()
{
    // Allocated once and not freed, so that a pane destroyed during static teardown still finds a
    // list.
    static SSListOf<LDrop>* registry = new SSListOf<LDrop>;
    return *registry;
}

LEvent Consumed()
{
    return LEvent{};
}

MWindowDelegate* DelegateOf(PlatformWindow* native)
{
    // Looked up each time: the window may have gone before its last drop target.
    LWindow* window = LWindowFromNSWindow(native);
    return window ? window->Delegate() : nullptr;
}

}  // namespace

LDrop::LDrop(PlatformWindow* window) : LHandler(nullptr), mWindow(window) {}

LDrop::~LDrop()
{
    // With registrations left, the count is set to 1 so that one Unregister detaches the window
    // however many there were. UnregisterDropWindow deletes at count 0, where this is skipped.
    if (mCount != 0) {
        mCount = 1;
        Unregister();
    }
}

void LDrop::Register()
{
    // Only the step from 0 to 1 touches the window: after three registrations and two removals it
    // still accepts drops.
    if (++mCount != 1)
        return;
    if (MWindowDelegate* delegate = DelegateOf(mWindow)) {
        mWindow->SetAcceptsDrops(true);
        delegate->RegisterDrop(this);
    }
}

bool LDrop::Unregister()
{
    if (mCount == 0)
        return false;
    if (--mCount != 0)
        return true;
    // mWindow is used only when the lookup still finds a window for it; otherwise the count alone
    // changes.
    if (MWindowDelegate* delegate = DelegateOf(mWindow)) {
        delegate->RegisterDrop(nullptr);
        mWindow->SetAcceptsDrops(false);
    }
    return false;
}

void LDrop::SetTarget(LHandler* handler)
{
    if (handler != mTarget) {
        LHandler* old = mTarget;
        // The target is null while the old one handles its leave event, so a ClearTarget call from
        // there sends no second one. The new target is stored before its enter event, because
        // HandleEvent must find it in mTarget to clear it when that event comes back unconsumed.
        mTarget = nullptr;
        if (old)
            DispatchEvent(LEvent::Make(LDrop_Leave, this, old));
        mTarget = handler;
        DispatchEvent(LEvent::Make(LDrop_Enter, this, handler));
    }
    DispatchEvent(LEvent::Make(LDrop_Drag, this, handler));
}

void LDrop::ClearTarget(LHandler* handler)
{
    // A handler that is no longer the target changes nothing, so panes can call this whenever they
    // are hidden or moved.
    if (!handler || handler != mTarget)
        return;
    mTarget = nullptr;
    DispatchEvent(LEvent::Make(LDrop_Leave, this, handler));
}

bool LDrop::IsCopyOnly() const
{
    // Other bits are masked out first: copy with an unlisted bit is still copy only, copy with
    // move is not.
    return (mSourceMask & kKnownOperations) == kPlatformDragCopy;
}

bool LDrop::IsShiftDown() const
{
    return (mModifiers & LKeyboard::kShift) != 0;
}

bool LDrop::PasteboardHasType(const LScrapType& type)
{
    return mAccessor.HasType(type);
}

u32 LDrop::DroppedFileCount()
{
    std::string list;
    // Outside a callback mData is null, which counts as no files. The size check keeps the cast to
    // 32 bits below from cutting the length.
    if (!mData || !mData->ReadFormat(kUriListType, list) || list.size() > 0xFFFFFFFFu)
        return 0;
    return CountUriListFiles(list.data(), u32(list.size()));
}

LStr LDrop::DroppedFile(u32 index)
{
    std::string list;
    LStr path;
    if (!mData || !mData->ReadFormat(kUriListType, list) || list.size() > 0xFFFFFFFFu ||
        !UriListFileAt(list.data(), u32(list.size()), index, path))
        return LStr();
    return PosixPathToVolumeUrl(path.CStr());
}

LStr LDrop::DroppedFileResolved(u32 index)
{
    const LStr url = DroppedFile(index);
    if (url.IsEmpty())
        return url;
    LAliasResult resolved;
    ResolveAliasFile(resolved, url.CStr());
    // When the link cannot be resolved, the caller gets the URL as dropped, so a file that is
    // there does not turn into an empty string.
    return resolved.mStatus == 0 ? resolved.mPath : url;
}

LEvent LDrop::HandleEvent(LEvent event)
{
    // Only events this object sent itself and that no handler consumed are dealt with here; the
    // rest take the base class's path.
    if (event.mSender == this) {
        if (event.Is(LDrop_EnterWin)) {
            mWindowAccepts = 1;
            return Consumed();
        }
        if (event.Is(LDrop_Sense) || event.Is(LDrop_Enter)) {
            // No pane took the drag.
            LHandler* old = mTarget;
            // Cleared before the leave event is sent, for the same reason as in SetTarget.
            mTarget = nullptr;
            mFeedback = kFeedbackNone;
            if (old)
                DispatchEvent(LEvent::Make(LDrop_Leave, this, old));
            return Consumed();
        }
    }
    return LHandler::HandleEvent(event);
}

void LDrop::Refresh(const PlatformDragInfo& info)
{
    mData = info.mData;
    mFromHere = info.mFromHere ? 1 : 0;
    // mData is kept for drags from other programs too, since the dropped files are read from it
    // and not through the accessor.
    mAccessor.SetSource(info.mFromHere ? info.mData : nullptr);
    mLocation = CLPoint{info.mX, info.mY};
    mSourceMask = info.mSourceMask;
    mModifiers = info.mModifiers;
    mFeedback = kFeedbackNone;
}

void LDrop::Forget()
{
    // Only the data goes; the target must last from one callback to the next, and the location,
    // masks and feedback stay readable.
    mData = nullptr;
    mAccessor.SetSource(nullptr);
}

void LDrop::SensePane()
{
    LWindow* window = LWindowFromNSWindow(mWindow);
    LPane* frame = window ? window->Frame() : nullptr;
    LPane* pane = nullptr;
    if (frame) {
        const CLRect content = window->ContentRect();
        // FindPaneAt is given a point relative to the content's top left corner: the mouse at
        // (130, 90) over content starting at (100, 50) becomes (30, 40).
        pane = frame->FindPaneAt(CLPoint{mLocation.mX - content.mLeft, mLocation.mY - content.mTop});
    }
    DispatchEvent(LEvent::Make(LDrop_Sense, this, pane ? static_cast<LHandler*>(pane) : this));
}

u32 LDrop::Answer() const
{
    // The plus of copy-plus is lost here, as both copies answer the same operation. A feedback
    // outside the known values answers 0, like none.
    switch (mFeedback) {
    case kFeedbackSourceChoice: return mSourceMask;
    case kFeedbackMove: return kPlatformDragMove;
    case kFeedbackCopy:
    case kFeedbackCopyPlus: return kPlatformDragCopy;
    case kFeedbackLink: return kPlatformDragLink;
    default: return 0;
    }
}

bool LDrop::DraggingEntered(const PlatformDragInfo& info, u32& operations)
{
    Refresh(info);
    // Reset before the dispatch, during which HandleEvent may set it to 1; the test below relies
    // on the event having been handled by then.
    mWindowAccepts = 0;
    operations = 0;
    if (LWindow* window = LWindowFromNSWindow(mWindow))
        DispatchEvent(LEvent::Make(LDrop_EnterWin, this, window));
    if (mWindowAccepts) {
        SensePane();
        operations = Answer();
    }
    Forget();
    return mWindowAccepts != 0;
}

u32 LDrop::DraggingUpdated(const PlatformDragInfo& info)
{
    Refresh(info);
    u32 operations = 0;
    if (mWindowAccepts) {
        SensePane();
        operations = Answer();
    }
    Forget();
    return operations;
}

void LDrop::DraggingExited()
{
    // This callback brings no drag info, so the target handles its leave event with no data to
    // read.
    if (mWindowAccepts)
        ClearTarget(mTarget);
    mWindowAccepts = 0;
    Forget();
}

u32 LDrop::PerformDrop(const PlatformDragInfo& info)
{
    Refresh(info);
    u32 operations = 0;
    if (mWindowAccepts) {
        LHandler* target = mTarget;
        // Cleared first, so that a target which hides or moves its pane while handling the drop is
        // not sent a leave event as well. Refresh has set the feedback to 0, so the answer reports
        // only what the target sets during the drop.
        mTarget = nullptr;
        if (target)
            DispatchEvent(LEvent::Make(LDrop_Drop, this, target));
        operations = Answer();
    }
    mWindowAccepts = 0;
    Forget();
    return operations;
}

LDrop* FindDrop(PlatformWindow* window)
{
    for (LDrop* drop = Registry().Front(); drop; drop = SSListOf<LDrop>::Next(drop)) {
        if (drop->Window() == window)
            return drop;
    }
    return nullptr;
}

LDrop* RegisterDropWindow(PlatformWindow* window)
{
    if (!window)
        return nullptr;
    LDrop* drop = FindDrop(window);
    if (!drop) {
        drop = new (std::nothrow) LDrop(window);
        if (!drop)
            return nullptr;
        Registry().PushFront(drop);
    }
    drop->Register();
    return drop;
}

void UnregisterDropWindow(PlatformWindow* window)
{
    LDrop* drop = FindDrop(window);
    // Unregister answers false for the last registration. The LDrop is unlinked before it is
    // deleted because the list's link is part of the object.
    if (drop && !drop->Unregister()) {
        Registry().Remove(drop);
        delete drop;
    }
}

bool AnyDropTarget()
{
    for (LDrop* drop = Registry().Front(); drop; drop = SSListOf<LDrop>::Next(drop)) {
        // PerformDrop clears the target before sending the drop, so a drop being handled no longer
        // counts for its window.
        if (drop->Target())
            return true;
    }
    return false;
}
