#pragma once

// A main loop (CMacMainLoop) with a bare application handler for every test of one executable,
// for code whose timers need the main loop's pump and whose events go to an application.
// Register it once per test file, at namespace scope:
//
//   auto* const gLoopEnvironment = testsupport::AddMainLoopEnvironment();
//
// It needs the application object of the shared test main (tavrix_test QT_APP). Main thread only.

#include "framework/CMacMainLoop.h"
#include "framework/LHandler.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class MainLoopEnvironment : public testing::Environment {
public:
    // The application handler while the tests run; null before and after.
    LHandler* Application() const { return mApplication.get(); }

    void SetUp() override
    {
        mApplication = std::make_unique<LHandler>(nullptr);
        mLoop = std::make_unique<CMacMainLoop>(mApplication.get());
    }
    void TearDown() override
    {
        mLoop.reset();
        mApplication.reset();
    }

private:
    std::unique_ptr<LHandler> mApplication;
    std::unique_ptr<CMacMainLoop> mLoop;  // refers to mApplication
};

// Registers environment with GoogleTest, which owns it from then on.
template <typename Environment = MainLoopEnvironment>
Environment* AddMainLoopEnvironment()
{
    auto* environment = new Environment;
    testing::AddGlobalTestEnvironment(environment);
    return environment;
}

}  // namespace testsupport
