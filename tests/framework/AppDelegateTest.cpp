// The application delegate: which launches send "CExtCmd_Open" and with what, the quit
// request and its veto, the end of the event loop after a quit, and activation. Runs with the
// application object of the program with windows; the tests that run its event loop are
// time-boxed by a guard timer that ends the loop with a code of its own.

#include "framework/AppDelegate.h"

#include "foundation/VolumeUrl.h"
#include "framework/CExtCmd.h"
#include "framework/LApplication.h"
#include "framework/LEventNames.h"
#include "platform/PlatformGuiApp.h"
#include "platform/PlatformRunLoop.h"
#include "tests/support/QtTestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr u32 kTimeBoxMs = 10000;
constexpr int kTimedOut = 99;

// The application, recording the outside commands and the main loop's events it is sent, and
// vetoing quits when told to.
class RecordingApp : public LApplication {
public:
    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(CExtCmd_Open)) {
            // The sender of "CExtCmd_Open" is always the command.
            auto* command = static_cast<CExtCmd*>(event.mSender);
            std::string files = "open";
            LStr file;
            for (u32 i = 0; command->GetFile(i, &file); ++i)
                files += std::string(" ") + file.CStr();
            mLog.push_back(files);
            LEvent::Consume(event);
            return event;
        }
        if (event.mSender == &MainLoop() && !event.Is(LHandler_Destructing))
            mLog.push_back(event.mName);
        if (event.Is(CMainLoopBase_Quit) && mVeto) {
            LEvent::Consume(event);
            return event;
        }
        return LApplication::HandleEvent(event);
    }

    std::vector<std::string> mLog;
    bool mVeto = false;
};

class AppDelegateTest : public ::testing::Test {
protected:
    AppDelegateTest() : mDelegate(&TestGuiApp(), LAppLayerHooks()) { mApp = new RecordingApp; }
    ~AppDelegateTest() override { delete mApp; }

    // Runs the platform's event loop with a guard; the loop's code.
    int ExecBoxed()
    {
        PlatformRunLoopTimer guard([](void*) { TestGuiApp().Exit(kTimedOut); }, nullptr);
        guard.Attach(PlatformRunLoop::Main());
        guard.ArmIn(kTimeBoxMs);
        return TestGuiApp().Exec();
    }

    AppDelegate mDelegate;
    RecordingApp* mApp;
};

TEST_F(AppDelegateTest, TheMainLoopRegistersItselfWithTheDelegate)
{
    EXPECT_EQ(gAppDelegate, &mDelegate);
    EXPECT_EQ(mDelegate.Main(), &mApp->MainLoop());
    delete mApp;
    mApp = nullptr;
    EXPECT_EQ(mDelegate.Main(), nullptr);
}

TEST_F(AppDelegateTest, APlainLaunchSendsOneEmptyOpen)
{
    mDelegate.DidFinishLaunching();
    mDelegate.OpenUntitledFile();
    mDelegate.DidFinishLaunching();
    EXPECT_EQ(mApp->mLog, (std::vector<std::string>{"open"}));
}

TEST_F(AppDelegateTest, FilesNamedAtLaunchAreSentOneByOneAndNoEmptyOpenFollows)
{
    mDelegate.Launched({"/tmp/a set.txs", "b.txs", ""});
    const std::string b = PosixPathToVolumeUrl("b.txs").CStr();
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(mApp->mLog, (std::vector<std::string>{"open file:///Root/tmp/a%20set.txs",
                                                    "open " + b}));
    mDelegate.OpenUntitledFile();
    EXPECT_EQ(mApp->mLog.size(), 2u);
}

TEST_F(AppDelegateTest, NothingIsSentBeforeTheMainLoopExists)
{
    delete mApp;
    mApp = nullptr;
    mDelegate.OpenFile("/tmp/x.txs");
    EXPECT_TRUE(mDelegate.IsOpened());
    EXPECT_TRUE(mDelegate.ShouldTerminate());  // nobody to ask
}

TEST_F(AppDelegateTest, AVetoedQuitKeepsQuitPendingUntilTheNextRequest)
{
    CMacMainLoop& loop = mApp->MainLoop();
    mApp->mVeto = true;
    EXPECT_FALSE(mDelegate.ShouldTerminate());
    EXPECT_TRUE(loop.IsQuitPending());
    mApp->mVeto = false;
    EXPECT_TRUE(mDelegate.ShouldTerminate());
    EXPECT_FALSE(loop.IsQuitPending());
    EXPECT_EQ(mApp->mLog,
              (std::vector<std::string>{CMainLoopBase_Quit, CMainLoopBase_Quit}));
}

TEST_F(AppDelegateTest, AQuitEndsTheEventLoopWithCodeZero)
{
    PlatformRunLoopTimer quit([](void* d) { static_cast<AppDelegate*>(d)->QuitRequested(); },
                              &mDelegate);
    quit.Attach(PlatformRunLoop::Main());
    quit.ArmIn(0);
    EXPECT_EQ(ExecBoxed(), 0);
}

TEST_F(AppDelegateTest, AVetoedQuitLeavesTheEventLoopRunning)
{
    mApp->mVeto = true;
    PlatformRunLoopTimer quit([](void* d) { static_cast<AppDelegate*>(d)->Terminate(); },
                              &mDelegate);
    quit.Attach(PlatformRunLoop::Main());
    quit.ArmIn(0);
    PlatformRunLoopTimer later([](void*) { TestGuiApp().Exit(7); }, nullptr);
    later.Attach(PlatformRunLoop::Main());
    later.ArmIn(50);
    EXPECT_EQ(ExecBoxed(), 7);
    EXPECT_EQ(mApp->mLog, (std::vector<std::string>{CMainLoopBase_Quit}));
}

TEST_F(AppDelegateTest, ActivationSetsTheFlagAndTellsTheApplication)
{
    CMacMainLoop& loop = mApp->MainLoop();
    mDelegate.ActiveChanged(true);
    EXPECT_TRUE(loop.IsActive());
    mDelegate.ActiveChanged(false);
    EXPECT_FALSE(loop.IsActive());
    EXPECT_EQ(mApp->mLog,
              (std::vector<std::string>{CMainLoopBase_Switch, CMainLoopBase_Switch}));
}

TEST_F(AppDelegateTest, UpdateRequestsMeetInOneWindowUpdate)
{
    mDelegate.RequestUpdate();
    mDelegate.RequestUpdate();
    PlatformRunLoopTimer stop([](void*) { TestGuiApp().Exit(0); }, nullptr);
    stop.Attach(PlatformRunLoop::Main());
    stop.ArmIn(50);
    EXPECT_EQ(ExecBoxed(), 0);
    EXPECT_EQ(mApp->mLog, (std::vector<std::string>{CMainLoopBase_Deferred}));
}

}  // namespace
