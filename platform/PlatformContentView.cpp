/*
 * Answers questions about a content widget through a QPointer, which turns null when the widget is
 * destroyed, and lends the view a painter for the length of a paint event. PlatformPaintScope
 * fills the view's painter and update rectangles when it opens and takes them away when it closes.
 */
#include "platform/PlatformContentViewQt.h"

#include "platform/PlatformPainterQt.h"

#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <memory>

struct PlatformContentView::Impl {
    QPointer<QWidget> mWidget;
};

PlatformContentView::~PlatformContentView()
{
    delete mImpl;
}

PlatformRect PlatformContentView::Bounds() const
{
    const QWidget* widget = mImpl->mWidget.data();
    return widget ? PlatformRect{0, 0, widget->width(), widget->height()} : PlatformRect{};
}

PlatformPoint PlatformContentView::OriginOnScreen() const
{
    const QWidget* widget = mImpl->mWidget.data();
    if (!widget)
        return {};
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y()};
}

double PlatformContentView::DevicePixelRatio() const
{
    const QWidget* widget = mImpl->mWidget.data();
    return widget ? widget->devicePixelRatioF() : 1.0;
}

PlatformContentView* PlatformContentViewAccess::Make(QWidget* widget)
{
    try {
        auto impl = std::make_unique<PlatformContentView::Impl>(
            PlatformContentView::Impl{QPointer<QWidget>(widget)});
        // The unique_ptr keeps the Impl until the view exists, so it is freed if this allocation
        // throws.
        PlatformContentView* view = new PlatformContentView(impl.get());
        impl.release();
        return view;
    } catch (...) {
        return nullptr;
    }
}

QWidget* PlatformContentViewAccess::Widget(const PlatformContentView* view)
{
    return view ? view->mImpl->mWidget.data() : nullptr;
}

PlatformPaintScope::PlatformPaintScope(PlatformContentView& view, QPaintEvent* event)
    : mView(view)
{
    QWidget* widget = view.mImpl->mWidget.data();
    // A view that already has a painter is left alone; this scope's QPainter then stays inactive.
    if (view.mPainter || !widget || !mPainter.begin(widget))
        return;
    try {
        view.mUpdate.clear();
        const QRegion area = event ? event->region() : QRegion(widget->rect());
        // Right and bottom are exclusive, unlike QRect::right: left 10 and width 20 give 30, not
        // 29.
        for (const QRect& r : area)
            view.mUpdate.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
        view.mPainter = PlatformPainterAccess::Make(&mPainter);
    } catch (...) {
        view.mUpdate.clear();
    }
    if (!view.mPainter)
        mPainter.end();
}

PlatformPaintScope::~PlatformPaintScope()
{
    // Inactive means this scope gave the view nothing, so an outer scope's painter must stay.
    if (!mPainter.isActive())
        return;
    // Deleted before mPainter ends, as it was made on top of it.
    delete mView.mPainter;
    mView.mPainter = nullptr;
    mView.mUpdate.clear();
    mPainter.end();
}
