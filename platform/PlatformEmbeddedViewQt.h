#pragma once

// The Qt side of PlatformEmbeddedView, for the platform layer and tests only.

#include "platform/PlatformEmbeddedView.h"

class QWidget;

struct PlatformEmbeddedViewAccess {
    // The view's widget, for its owner to place; null once disposed.
    static QWidget* Widget(PlatformEmbeddedView* view);
};
