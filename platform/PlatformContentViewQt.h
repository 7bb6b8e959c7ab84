#pragma once

// The Qt side of PlatformContentView, for the platform layer and tests only.

#include "platform/PlatformContentView.h"

#include <QPainter>

class QPaintEvent;
class QWidget;

struct PlatformContentViewAccess {
    // A view of widget (not owned; the view follows it and notices when it goes); null when
    // out of memory. The caller owns the view.
    static PlatformContentView* Make(QWidget* widget);
    // The widget of a view (where native controls go as children); null once it has gone.
    static QWidget* Widget(const PlatformContentView* view);
};

// Opened first thing in the widget's paint event and kept until the event's drawing is done:
// paints the widget through view's painter meanwhile. Scopes of one view do not nest.
class PlatformPaintScope {
public:
    PlatformPaintScope(PlatformContentView& view, QPaintEvent* event);
    ~PlatformPaintScope();
    PlatformPaintScope(const PlatformPaintScope&) = delete;
    PlatformPaintScope& operator=(const PlatformPaintScope&) = delete;

private:
    PlatformContentView& mView;
    QPainter mPainter;
};
