/*
 * Platform callbacks for entering a window and for painting are passed to the owning pane, and
 * ignored once the owner is detached.
 */
#include "framework/native/MEmbeddedView.h"

#include "framework/LEmbeddedPane.h"
#include "framework/LWinGC.h"

MEmbeddedView::MEmbeddedView(LEmbeddedPane* owner)
    : mOwner(owner), mView(PlatformEmbeddedView::Create(this))
{
}

MEmbeddedView::~MEmbeddedView()
{
    if (mView)
        mView->Dispose();
}

void MEmbeddedView::DidMoveToWindow()
{
    if (!mOwner || !mView || !mView->IsInWindow())
        return;
    mOwner->SetState(LPane::kOpWindowShown);
    // The first state change may detach the owner, so it is tested again.
    if (mOwner)
        mOwner->SetState(LPane::kOpWindowActive);
}

void MEmbeddedView::DrawRect()
{
    if (!mOwner || !mView || !mOwner->HasFlags(LPane::kShown | LPane::kWindowShown))
        return;
    LWinGC port(mView->ContentView(), LWinGC::kDrawing);
    if (!port.HasContext())
        return;
    // The view is the pane's own: its corner is the pane's top-left corner.
    const CLRect& rect = mOwner->Rect();
    // A pane at left 30, top 20 gets the origin -30, -20; negating in unsigned arithmetic avoids
    // signed overflow at the lowest value.
    LPortOriginSaver origin(port.MoveOrigin(i32(0u - u32(rect.mLeft)), i32(0u - u32(rect.mTop))));
    LPortColorSaver colour(port.SetBackground(mOwner->BackColor()));
    mOwner->Draw(port);
}
