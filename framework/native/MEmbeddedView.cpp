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
    if (mOwner)
        mOwner->SetState(LPane::kOpWindowActive);
}

void MEmbeddedView::DrawRect()
{
    if (!mOwner || !mView || !mOwner->HasFlags(LPane::kShown | LPane::kWindowShown))
        return;
    LWinGC port(mView->ContentView(), LWinGC::kDrawing);
    if (port.HasContext())
        mOwner->Draw(port);
}
