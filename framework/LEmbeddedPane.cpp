#include "framework/LEmbeddedPane.h"

#include "framework/LDrawContext.h"
#include "framework/native/MEmbeddedView.h"

#include <new>

LEmbeddedPane::LEmbeddedPane(LPane* container, PlatformWindow* hostWindow)
    : LPane(container, container), mHostWindow(hostWindow),
      mView(new (std::nothrow) MEmbeddedView(this))
{
}

LEmbeddedPane::~LEmbeddedPane()
{
    if (mView)
        mView->Detach();
    delete mView;
}

void LEmbeddedPane::GetDrawContext(LDrawContext& context)
{
    PlatformEmbeddedView* view = View();
    context.mNativeWindow = mHostWindow;
    context.mContentView = view ? view->ContentView() : nullptr;
    context.mVisible = LRegion::FromRect({0, 0, mRect.Width(), mRect.Height()});
    context.mOrigin = {};
}

void LEmbeddedPane::OnRectChanged(const CLRect& old)
{
    if (PlatformEmbeddedView* view = View())
        view->SetSize(mRect.Width(), mRect.Height());
    LPane::OnRectChanged(old);
}

PlatformEmbeddedView* LEmbeddedPane::View() const
{
    return mView ? mView->Native() : nullptr;
}
