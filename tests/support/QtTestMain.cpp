// The main of the tests that need Qt's application object before they run: the one of
// programs without windows, or with TAVRIX_TEST_GUI_APP the one of the program with windows.
// Built twice (tests/support/CMakeLists.txt); tavrix_test's QT_APP and QT_GUI_APP link it.
// What a test needs besides (record classes, a main loop) it sets up in a global test
// environment of its own.

#include <gtest/gtest.h>

#ifdef TAVRIX_TEST_GUI_APP

#include "platform/PlatformGuiApp.h"
#include "tests/support/QtTestApp.h"

namespace {

PlatformGuiApp* gTestApp = nullptr;  // not owned; lives in main

}  // namespace

PlatformGuiApp& TestGuiApp()
{
    return *gTestApp;
}

using TestApp = PlatformGuiApp;

#else

#include "platform/PlatformCoreApp.h"

using TestApp = PlatformCoreApp;

#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestApp app(argc, argv);
    if (!app.IsValid())
        return 1;
#ifdef TAVRIX_TEST_GUI_APP
    gTestApp = &app;
#endif
    return RUN_ALL_TESTS();
}
