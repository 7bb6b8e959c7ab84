// The main of tests that need the core application object (its run loop) before any test
// runs: link tavrix_test_core_main instead of GTest's own main.

#include "platform/PlatformCoreApp.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    PlatformCoreApp app(argc, argv);
    if (!app.IsValid())
        return 1;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
