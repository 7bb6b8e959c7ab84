#include "framework/LFocusChain.h"

#include "framework/CLRect.h"
#include "framework/LDrawContext.h"
#include "framework/LPane.h"

namespace {

struct Placed {
    u32 mIndex;
    CLRect mRect;
};

// pane goes before entry in reading order.
bool ReadsBefore(const CLRect& pane, const CLRect& entry)
{
    if (pane.mBottom <= entry.mTop)
        return true;
    return pane.mTop < entry.mBottom && (pane.mLeft < entry.mLeft || pane.mRight < entry.mRight);
}

// At least partly visible in its container's drawing context.
bool IsVisible(LPane* pane)
{
    LDrawContext context;
    LDrawContext::ForContainer(context, pane);
    CLRect rect = pane->Rect();
    rect.Offset(context.mOrigin.mX, context.mOrigin.mY);
    return LRegion::IntersectsRect(context.mVisible, rect);
}

LPane* ChildAt(const SSListOf<LPane>& children, u32 oneBased)
{
    return oneBased ? children.At(oneBased - 1) : nullptr;
}

}  // namespace

void LFocusChain::Build(const SSListOf<LPane>& children)
{
    LArrayOf<Placed> placed;
    u32 index = 0;
    for (LPane* pane = children.Front(); pane; pane = SSListOf<LPane>::Next(pane)) {
        ++index;
        const CLRect rect = pane->Rect();
        u32 at = 0;
        while (at < placed.Count() && !ReadsBefore(rect, placed[at].mRect))
            ++at;
        if (!placed.InsertOne(at, Placed{index, rect}))
            break;
    }
    if (!mOrder.SetCount(placed.Count())) {
        mOrder.SetCount(0);
        return;
    }
    for (u32 i = 0; i < placed.Count(); ++i)
        mOrder[i] = placed[i].mIndex;
}

bool LFocusChain::Step(LFocusChain& chain, const SSListOf<LPane>& children,
                       LPane* const& holder, bool backward)
{
    if (!chain.mValid)
        chain.Build(children);
    const u32 n = chain.mOrder.Count();
    if (n == 0)
        return true;
    LPane* const before = holder;
    // The current position, or n for none: the walk then visits every position once.
    u32 current = n;
    for (u32 i = 0; i < n && before; ++i) {
        if (ChildAt(children, chain.mOrder[i]) == before) {
            current = i;
            break;
        }
    }
    // From the holder the walk wraps around once and stops before the holder; without one it
    // visits every position from the first (backward: the last).
    const u32 tries = current == n ? n : n - 1;
    for (u32 k = 1; k <= tries; ++k) {
        u32 position;
        if (current == n)
            position = backward ? n - k : k - 1;
        else
            position = backward ? (current + n - k) % n : (current + k) % n;
        LPane* candidate = ChildAt(children, chain.mOrder[position]);
        if (!candidate || !candidate->IsShownEnabled() || !IsVisible(candidate))
            continue;
        candidate->RequestFocus(backward, true);
        if (holder != before)
            return false;
    }
    return true;
}
