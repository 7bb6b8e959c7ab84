/*
 * Hosts a drawing view in a plain QWidget and passes that widget's events to a delegate. Create
 * ties the lifetimes together: the widget paints through the content view kept in Impl, and its
 * destroyed signal deletes the view once the delegate is cleared. A null mDelegate therefore means
 * both "no more callbacks" and "delete the view when the widget goes".
 */
#include "platform/PlatformEmbeddedView.h"

#include "platform/PlatformContentViewQt.h"
#include "platform/PlatformEmbeddedViewQt.h"

#include <QChildEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QWidget>

#include <new>

namespace platformembedded {

class EmbeddedWidget final : public QWidget {
public:
    explicit EmbeddedWidget(PlatformEmbeddedView::Impl* view) : mView(view) { resize(1, 1); }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    PlatformEmbeddedView::Impl* mView; // not owned; outlives the widget
};

}  // namespace platformembedded

using platformembedded::EmbeddedWidget;

struct PlatformEmbeddedView::Impl {
    PlatformEmbeddedViewDelegate* mDelegate = nullptr; // not owned; null once disposed
    QPointer<EmbeddedWidget> mWidget;
    PlatformContentView* mContentView = nullptr;       // owned
};

bool EmbeddedWidget::event(QEvent* e)
{
    if (e->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else if (e->type() == QEvent::ParentChange && parentWidget() && mView->mDelegate) {
        // ParentChange arrives after the change, so a non-null parent means the widget was put in,
        // not taken out.
        mView->mDelegate->DidMoveToWindow();
    }
    return QWidget::event(e);
}

void EmbeddedWidget::paintEvent(QPaintEvent* e)
{
    if (!mView->mContentView)
        return;
    PlatformPaintScope scope(*mView->mContentView, e);
    if (mView->mDelegate)
        mView->mDelegate->DrawRect();
}

PlatformEmbeddedView* PlatformEmbeddedView::Create(PlatformEmbeddedViewDelegate* delegate)
{
    auto* impl = new (std::nothrow) Impl;
    auto* view = impl ? new (std::nothrow) PlatformEmbeddedView(impl) : nullptr;
    if (!view) {
        delete impl;
        return nullptr;
    }
    try {
        impl->mWidget = new EmbeddedWidget(impl);
        impl->mContentView = PlatformContentViewAccess::Make(impl->mWidget);
    } catch (...) {
        impl->mContentView = nullptr;
    }
    if (!impl->mContentView) {
        // The destroyed handler is not connected yet, so widget and view are each deleted here by
        // hand.
        delete impl->mWidget.data();
        delete view;
        return nullptr;
    }
    // Deleting the widget after Dispose deletes the view with it.
    QObject::connect(impl->mWidget, &QObject::destroyed, [view]() {
        // A delegate still set means the surrounding hierarchy deleted the widget; the view then
        // stays until Dispose.
        if (!view->mImpl->mDelegate)
            delete view;
    });
    impl->mDelegate = delegate;
    return view;
}

PlatformEmbeddedView::~PlatformEmbeddedView()
{
    delete mImpl->mContentView;
    delete mImpl;
}

void PlatformEmbeddedView::Dispose()
{
    // Cleared first: the destroyed handler tests it.
    mImpl->mDelegate = nullptr;
    EmbeddedWidget* widget = mImpl->mWidget.data();
    if (!widget) {
        // The widget is already gone, so no destroyed signal will come to delete the view.
        delete this;
        return;
    }
    widget->hide();
    widget->setParent(nullptr);
    // Deferred because Dispose may be called from DrawRect, while paintEvent still uses the
    // content view.
    widget->deleteLater();
}

PlatformContentView* PlatformEmbeddedView::ContentView() const
{
    return mImpl->mContentView;
}

bool PlatformEmbeddedView::IsInWindow() const
{
    return mImpl->mWidget && mImpl->mWidget->parentWidget();
}

void PlatformEmbeddedView::SetSize(int32_t width, int32_t height)
{
    if (mImpl->mWidget)
        mImpl->mWidget->resize(width > 0 ? width : 0, height > 0 ? height : 0);
}

QWidget* PlatformEmbeddedViewAccess::Widget(PlatformEmbeddedView* view)
{
    return view && view->mImpl->mDelegate ? view->mImpl->mWidget.data() : nullptr;
}
