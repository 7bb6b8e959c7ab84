#pragma once

// The Qt side of PlatformWindow, for the platform layer and tests only.

#include "platform/PlatformWindow.h"

class QWidget;

struct PlatformWindowAccess {
    // The top-level widget and the content view's widget; null once disposed.
    static QWidget* Widget(PlatformWindow* window);
    static QWidget* ContentWidget(PlatformWindow* window);
    // The window whose widget holds widget (at any depth); null for none.
    static PlatformWindow* FromWidget(QWidget* widget);
    // Hosts menuBar above the content view (transfers ownership; null removes and deletes the
    // one hosted). The content view keeps its place and size on screen: the window grows or
    // shrinks by the bar, which is outside the content rectangle.
    static void SetMenuBar(PlatformWindow* window, QWidget* menuBar);
};
