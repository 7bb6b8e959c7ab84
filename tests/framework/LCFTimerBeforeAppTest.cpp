// A main-loop timer made and armed before the application object exists: the arm comes back
// at once (from another thread too), and the timer fires once the main loop runs.

#include "framework/LCFTimer.h"
#include "framework/LRunLoopHost.h"
#include "platform/PlatformCoreApp.h"
#include "platform/PlatformRunLoop.h"

#include "MainLoopTimeBox.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(LCFTimerBeforeApp, ArmBeforeTheMainLoopExistsDoesNotWaitAndFiresWhenItRuns)
{
    ASSERT_EQ(PlatformRunLoop::Main(), nullptr);
    int calls = 0;
    LCFTimer timer(
        LRunLoopHost::Main(), &calls,
        [](void* c) {
            ++*static_cast<int*>(c);
            PlatformRunLoop::Main()->Quit();
        });
    bool armed = false;
    // An arm that waited for the main loop would wait for good here and then fail.
    std::thread([&] { armed = timer.Arm(0); }).join();
    EXPECT_TRUE(armed);

    static int argc = 1;
    static char name[] = "LCFTimerBeforeAppTest";
    static char* argv[] = {name, nullptr};
    PlatformCoreApp app(argc, argv);
    ASSERT_TRUE(app.IsValid());
    ASSERT_TRUE(looptest::RunMainBoxed());
    EXPECT_EQ(calls, 1);
    timer.Invalidate();
}

}  // namespace
