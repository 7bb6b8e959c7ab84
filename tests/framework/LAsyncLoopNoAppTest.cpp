// A worker made before any application object exists: its thread starts but cannot make a run
// loop, so the constructor must come back and say so instead of waiting for one. This program
// deliberately makes no application object.

#include "framework/LAsyncLoop.h"

#include "foundation/LEventFlag.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

constexpr u32 kTimeBoxMs = 10000;

TEST(LAsyncLoopNoAppTest, ALoopThatCannotMakeItsRunLoopFailsInsteadOfWaiting)
{
    struct Made {
        LEventFlag mDone{1};
        LAsyncLoop* mLoop = nullptr;
    };
    auto made = std::make_shared<Made>();
    // Made on a helper thread, so that a constructor that waits for ever fails the test.
    std::thread maker([made] {
        made->mLoop = new LAsyncLoop(nullptr);
        made->mDone.Set();
    });
    if (!made->mDone.WaitMs(kTimeBoxMs)) {
        maker.detach();
        FAIL() << "the constructor waits for a run loop that never comes";
    }
    maker.join();
    LAsyncLoop* loop = made->mLoop;
    EXPECT_FALSE(loop->IsValid());
    EXPECT_EQ(loop->GetRunLoop(), nullptr);

    LHandler nobody(nullptr);
    LAsyncSignal signal(&nobody);
    LAsyncTimer timer(&nobody);
    loop->PostSignal(&signal);
    loop->AddTimer(&timer, 0);
    delete loop;
    EXPECT_FALSE(signal.IsQueued());
    EXPECT_FALSE(timer.IsLinked());
}

}  // namespace
