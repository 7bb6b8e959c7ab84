/*
 * Serves as the drawing root for the panes inside it: it answers the draw context from its own
 * native view and the host window instead of asking its container. The view follows the pane's
 * size.
 */
#include "framework/LEmbeddedPane.h"

#include "framework/LDrawContext.h"
#include "framework/native/MEmbeddedView.h"

#include <new>

namespace {

LFrameSpec ChildSpec()
{
    LFrameSpec spec;
    spec.InitChild();
    return spec;
}

}  // namespace

LEmbeddedPane::LEmbeddedPane(LPane* container, PlatformWindow* hostWindow)
    : LFrame(container, container, ChildSpec()), mHostWindow(hostWindow),
      mView(new (std::nothrow) MEmbeddedView(this))
{
}

LEmbeddedPane::~LEmbeddedPane()
{
    // The children go first, while the view they draw into still exists.
    DeleteChildren();
    if (mView)
        mView->Detach();
    delete mView;
    mView = nullptr;
}

void LEmbeddedPane::GetDrawContext(LDrawContext& context)
{
    PlatformEmbeddedView* view = View();
    context.mNativeWindow = mHostWindow;
    context.mContentView = view ? view->ContentView() : nullptr;
    // Coordinates restart at the view's corner: a pane of 300 by 200 at (40, 50) gives {0, 0, 300,
    // 200}.
    context.mVisible = LRegion::FromRect({0, 0, mRect.Width(), mRect.Height()});
    context.mOrigin = {};
    context.mWindowColor = BackColor();
    if (BackColor()) {
        context.mBackColor = BackColor();
        context.mBackOrigin = {};
    }
}

void LEmbeddedPane::OnRectChanged(const CLRect& old)
{
    if (PlatformEmbeddedView* view = View())
        view->SetSize(mRect.Width(), mRect.Height());
    LFrame::OnRectChanged(old);
}

PlatformEmbeddedView* LEmbeddedPane::View() const
{
    return mView ? mView->Native() : nullptr;
}
