// The main of GoogleTest programs that need the application object with windows (on Qt's
// offscreen platform in the tests): made before the tests run, kept until they end.

#include "platform/PlatformGuiApp.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    PlatformGuiApp app(argc, argv);
    if (!app.IsValid())
        return 1;
    return RUN_ALL_TESTS();
}
