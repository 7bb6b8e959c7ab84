#pragma once

// The application object that the shared test main (tests/support/QtTestMain.cpp) makes for
// tests linked with tavrix_test's QT_GUI_APP; it lives while the tests run. Main thread only.

class PlatformGuiApp;

PlatformGuiApp& TestGuiApp();
