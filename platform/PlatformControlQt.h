#pragma once

// The Qt side of PlatformControl, for the platform layer and tests only.

#include "platform/PlatformControl.h"

class QWidget;

struct PlatformControlAccess {
    // The control's widget and the clip view's; null once disposed.
    static QWidget* Widget(PlatformControl* control);
    static QWidget* ClipWidget(PlatformClipView* clip);
};
