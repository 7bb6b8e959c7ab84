/*
 * Holds a pane's state bits, rectangle and focus ring, and tells others when they change. SetState
 * and SetRect store the new value first, then call OnStateChange or OnRectChanged, which
 * invalidate the affected area or send focus events. Repaint requests go up through mContainer,
 * while focus events go to the next handler. kRingShown is derived: UpdateFocusRing works it out
 * from other flags and GetTarget, so it must run after those change.
 */
#include "framework/LPane.h"

#include "framework/LAdorner.h"
#include "framework/LDrawContext.h"
#include "framework/LEventNames.h"

namespace {

// The ring is measured and drawn with the same flags, so that the invalidated region matches what
// was painted.
constexpr u32 kAllAdornFlags = kAdornShown | kAdornActive | kAdornFocused;
constexpr i32 kPlainPrefSize = 16;

// The bit an operation sets or clears; 0 for the operations with rules of their own and the
// notifications.
struct OpBit {
    u32 mBit;
    bool mSet;
};

OpBit BitOf(u32 op)
{
    switch (op) {
    case LPane::kOpShow: return {LPane::kShown, true};
    case LPane::kOpHide: return {LPane::kShown, false};
    case LPane::kOpEnable: return {LPane::kEnabled, true};
    case LPane::kOpDisable: return {LPane::kEnabled, false};
    case LPane::kOpWindowShown: return {LPane::kWindowShown, true};
    case LPane::kOpWindowHidden: return {LPane::kWindowShown, false};
    case LPane::kOpWindowActive: return {LPane::kWindowActive, true};
    case LPane::kOpWindowInactive: return {LPane::kWindowActive, false};
    case LPane::kOpFocus: return {LPane::kFocused, true};
    case LPane::kOpUnfocus: return {LPane::kFocused, false};
    case LPane::kOpInactive: return {LPane::kInactive, true};
    case LPane::kOpActive: return {LPane::kInactive, false};
    case LPane::kOpInactiveByContainer: return {LPane::kInactiveByContainer, true};
    case LPane::kOpActiveByContainer: return {LPane::kInactiveByContainer, false};
    case LPane::kOpWindowKey: return {LPane::kWindowKey, true};
    case LPane::kOpWindowNotKey: return {LPane::kWindowKey, false};
    case LPane::kOpNoFocus: return {LPane::kTakesFocus, false};
    case LPane::kOpFocusOnClick: return {LPane::kFocusOnClick, true};
    case LPane::kOpNoFocusOnClick: return {LPane::kFocusOnClick, false};
    default: return {0, false};
    }
}

void Send(const char* name, LHandler* from, LHandler* to)
{
    DispatchEvent(LEvent::Make(name, from, to));
}

}  // namespace

LPane::LPane(LHandler* next, LPane* container) : LHandler(next), mContainer(container)
{
    // Derived parts are not built yet, so a receiver may use this pane only as a plain LPane.
    if (container)
        Send(LPane_Constructing, this, container);
}

LPane::~LPane()
{
    if (mFlags & kFocused) {
        // Cleared before the event goes out, so that a receiver already sees the pane without
        // focus and the ring test below fails.
        mFlags &= ~kFocused;
        Send(LPane_Unfocus, this, LHandler::mNext);
        UpdateFocusRing();
    }
    if (mFlags & kShown) {
        mFlags &= ~kShown;
        // Only the base's rules can run now: they invalidate the area the pane leaves.
        LPane::OnStateChange(kOpHide);
        UpdateFocusRing();
    }
    if (mContainer)
        Send(LPane_Destructing, this, mContainer);
    delete mDict;
    mDict = nullptr;
}

LEvent LPane::HandleEvent(LEvent event)
{
    if (event.Is(LPane_ReqFocus) || event.Is(LPane_Destructing))
        UpdateFocusRing();
    return LHandler::HandleEvent(event);
}

void LPane::GetDrawContext(LDrawContext& context)
{
    if (mContainer)
        mContainer->GetDrawContext(context);
}

void LPane::Invalidate(const LRegionRef& redraw, const LRegionRef& erase)
{
    if (HasFlags(kShown | kWindowShown))
        InvalidateInContainer(redraw, erase);
}

void LPane::OnStateChange(u32 op)
{
    switch (op) {
    case kOpShow:
    case kOpHide:
        // Goes to the container directly: on kOpHide the shown bit is already off, and Invalidate
        // would drop the request.
        if (mFlags & kWindowShown) {
            const LRegionRef area = LRegion::FromRect(mRect);
            InvalidateInContainer(area, area);
        }
        break;
    case kOpFocus:
        Send(LPane_Focus, this, LHandler::mNext);
        break;
    case kOpUnfocus:
        Send(LPane_Unfocus, this, LHandler::mNext);
        break;
    default:
        break;
    }
}

void LPane::OnRectChanged(const CLRect& old)
{
    if (!HasFlags(kShown | kWindowShown) || !mContainer)
        return;
    LRegionRef redraw = LRegion::FromRect(old);
    LRegion::Union(redraw, LRegion::FromRect(mRect));
    LRegionRef erase;
    // A pane moved from x 0..10 to 5..15 redraws 0..15; with its own background only 0..5, the
    // part it leaves, needs erasing.
    if (mFlags & kOwnBackground) {
        erase = LRegion::FromRect(old);
        LRegion::Subtract(erase, LRegion::FromRect(mRect));
    } else {
        erase = redraw;
    }
    if (mFlags & kRingShown) {
        // An outside ring lies beyond the rectangles, so its old and new places are added.
        LRegionRef rings = RingRegion(old);
        LRegion::Union(rings, RingRegion(mRect));
        LRegion::Union(redraw, rings);
        LRegion::Union(erase, rings);
    }
    InvalidateInContainer(redraw, erase);
}

bool LPane::Intersects(const LRegionRef& region)
{
    return (mFlags & kShown) && LRegion::IntersectsRect(region, mRect);
}

LHandler* LPane::GetTarget()
{
    return IsLive() ? this : nullptr;
}

LPane* LPane::FindPaneAt(const CLPoint& point)
{
    // kInactive is in the mask but not in the wanted value, so a pane with that bit set is not
    // hit.
    const bool hittable = (mFlags & (kShown | kEnabled | kInactive)) == (kShown | kEnabled);
    return hittable && mRect.Contains(point) ? this : nullptr;
}

i32 LPane::PrefWidth(LPort&, i32 code)
{
    return code >= 0 ? kPlainPrefSize : 0;
}

i32 LPane::PrefHeight(LPort&, i32 code)
{
    return code >= 0 ? kPlainPrefSize : 0;
}

void LPane::Draw(LPort&)
{
}

bool LPane::FocusNearest(const CLPoint&)
{
    return false;
}

bool LPane::RequestFocus(bool, bool)
{
    if (mFlags & kTakesFocus)
        Send(LPane_ReqFocus, this, LHandler::mNext);
    return false;
}

void LPane::SetState(u32 op)
{
    const u32 before = mFlags;
    switch (op) {
    case kOpHide:
        if (!(before & kShown))
            return;
        // Focus goes first, while the pane still counts as shown. The notice may lead back into
        // SetState, so the test below reads mFlags again instead of before.
        if (before & kFocused) {
            mFlags &= ~kFocused;
            OnStateChange(kOpUnfocus);
            UpdateFocusRing();
        }
        if (!(mFlags & kShown))
            return;
        mFlags &= ~kShown;
        break;
    case kOpTakeFocusRingInside:
    case kOpTakeFocusRingOutside: {
        const bool outside = op == kOpTakeFocusRingOutside;
        // Example: a pane with an outside ring told to take one inside has both bits while wanted
        // has only kTakesFocus, so it stops taking focus, announces that, then takes it again
        // without kRingOutside.
        const u32 wanted = outside ? (kTakesFocus | kRingOutside) : kTakesFocus;
        if ((before & (kTakesFocus | kRingOutside)) == wanted)
            return;
        // Taking focus with the other ring passes through not taking focus.
        if (before & kTakesFocus) {
            mFlags &= ~kTakesFocus;
            OnStateChange(kOpNoFocus);
        }
        // The notice above may have turned focus taking on again; then a nested call has already
        // chosen the ring.
        if (mFlags & kTakesFocus)
            return;
        mFlags = outside ? (mFlags | kTakesFocus | kRingOutside)
                         : ((mFlags | kTakesFocus) & ~kRingOutside);
        break;
    }
    default: {
        // An operation whose bit already has the wanted value returns without notice; one without
        // a bit always reaches OnStateChange.
        const OpBit bit = BitOf(op);
        if (bit.mBit != 0) {
            if (((before & bit.mBit) != 0) == bit.mSet)
                return;
            mFlags = bit.mSet ? (mFlags | bit.mBit) : (mFlags & ~bit.mBit);
        }
        break;
    }
    }
    OnStateChange(op);
    UpdateFocusRing();
}

void LPane::SetRect(const CLRect& rect)
{
    if (rect == mRect)
        return;
    const CLRect old = mRect;
    mRect = rect;
    OnRectChanged(old);
}

void LPane::SetDict(CUIDict* dict)
{
    // The pane owns its dictionary. Without this test, setting the one already held would delete
    // it and keep a dangling pointer.
    if (dict == mDict)
        return;
    delete mDict;
    mDict = dict;
}

void LPane::ClickFocus()
{
    if (mFlags & kFocusOnClick)
        Send(LPane_ReqFocus, this, LHandler::mNext);
}

void LPane::UpdateNow()
{
    Send(LPane_UpdateNow, this, LHandler::mNext);
}

PlatformWindow* LPane::GetNativeWindow()
{
    LDrawContext context;
    LDrawContext::ForPane(context, this);
    return context.mNativeWindow;
}

CLPoint LPane::LocalToWindow(LPane* other)
{
    LDrawContext mine;
    // mRect is in the container's coordinates, hence the container's origin here but the pane's
    // own for other. Origin (100, 50) and a corner at (10, 5) give (110, 55); less another origin
    // of (30, 20), that is (80, 35). The sums are unsigned because signed overflow is undefined.
    LDrawContext::ForContainer(mine, this);
    CLPoint corner{i32(u32(mRect.mLeft) + u32(mine.mOrigin.mX)),
                   i32(u32(mRect.mTop) + u32(mine.mOrigin.mY))};
    if (other) {
        LDrawContext theirs;
        LDrawContext::ForPane(theirs, other);
        corner.mX = i32(u32(corner.mX) - u32(theirs.mOrigin.mX));
        corner.mY = i32(u32(corner.mY) - u32(theirs.mOrigin.mY));
    }
    return corner;
}

void LPane::UpdateFocusRing()
{
    // GetTarget must answer this very pane, so one whose target is another pane or null shows no
    // ring.
    const bool show = HasFlags(kShown | kWindowShown | kFocused | kWindowKey | kTakesFocus) &&
                      GetTarget() == this;
    if (show == ((mFlags & kRingShown) != 0))
        return;
    mFlags ^= kRingShown;
    if (mFlags & kTakesFocus) {
        const LRegionRef ring = RingRegion(mRect);
        InvalidateInContainer(ring, ring);
    }
}

void LPane::DrawFocusRing(LPort& port)
{
    // A positive width puts the border outside the rectangle, a negative one inside.
    if (mFlags & kRingShown)
        LFrameBorder((mFlags & kRingOutside) ? kRingWidth : -kRingWidth)
            .Draw(port, mRect, kAllAdornFlags);
}

LRegionRef LPane::RingRegion(const CLRect& rect) const
{
    LRegionRef ring;
    LRegionRef unused;
    LFrameBorder((mFlags & kRingOutside) ? kRingWidth : -kRingWidth)
        .AddRegion(rect, kAllAdornFlags, ring, unused);
    return ring;
}

void LPane::InvalidateInContainer(const LRegionRef& redraw, const LRegionRef& erase)
{
    if (mContainer)
        mContainer->Invalidate(redraw, erase);
}
