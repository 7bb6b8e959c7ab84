// The entry point run in this process, as the program runs it: Qt's own options are taken by
// Qt, the files named on the command line reach the main loop as "CExtCmd_Open" with their
// volume URLs, a quit from the application ends the event loop with code 0, and the global
// singletons come up before the loop and go down after it in reverse order. The application
// quits as soon as it has its files; a guard timer quits it when they do not come.

#include "framework/AppMain.h"

#include "foundation/LSysEnv.h"
#include "foundation/VolumeUrl.h"
#include "framework/CExtCmd.h"
#include "framework/CMacMainLoop.h"
#include "framework/LApplication.h"
#include "framework/LEventNames.h"
#include "platform/PlatformRunLoop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr u32 kTimeBoxMs = 10000;

std::vector<std::string> gLog;
bool gTimedOut = false;
std::string gNumberText;

class QuittingApp : public LApplication {
public:
    QuittingApp() : mGuard(Expire, this)
    {
        mGuard.Attach(PlatformRunLoop::Main());
        mGuard.ArmIn(kTimeBoxMs);
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 1.5);
        gNumberText = text;
    }

    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(CExtCmd_Open)) {
            auto* command = static_cast<CExtCmd*>(event.mSender);
            std::string entry = "open";
            LStr file;
            for (u32 i = 0; command->GetFile(i, &file); ++i)
                entry += std::string(" ") + file.CStr();
            gLog.push_back(entry);
            // Every file of the command line arrives before the loop looks again.
            MainLoop().Quit();
            LEvent::Consume(event);
            return event;
        }
        return LApplication::HandleEvent(event);
    }

private:
    static void Expire(void* self)
    {
        gTimedOut = true;
        static_cast<QuittingApp*>(self)->MainLoop().Quit();
    }

    PlatformRunLoopTimer mGuard;
};

void Observe(const char* name, bool made)
{
    gLog.push_back(std::string(made ? "+" : "-") + name);
}

TEST(AppMainTest, CommandLineFilesReachTheMainLoopBetweenStartUpAndShutDown)
{
    char program[] = "AppMainTest";
    char platformOption[] = "-platform";
    char platformName[] = "offscreen";
    char first[] = "/tmp/one.txs";
    char second[] = "rel dir/two.txs";
    char* argv[] = {program, platformOption, platformName, first, second, nullptr};

    LAppLayerHooks hooks;
    hooks.mMakeApplication = []() -> LApplication* { return new QuittingApp; };
    SetAppGlobalsObserver(Observe);
    const int result = AppMain(5, argv, hooks);
    SetAppGlobalsObserver(nullptr);

    EXPECT_FALSE(gTimedOut);
    EXPECT_EQ(result, 0);
    const std::vector<std::string> expected = {
        "+LAppFileInfo", "+LSpecialFolders", "+LMouse", "+LKeyboard", "+LWindowMgr",
        "+LResFile 0", "+LResFile 1", "+LResChain", "+LTimerWakeHook", "+LScrap", "+CMidiClient",
        "+LApplication",
        "open file:///Root/tmp/one.txs",
        std::string("open ") + PosixPathToVolumeUrl("rel dir/two.txs").CStr(),
        "-LApplication", "-CMidiClient", "-LScrap", "-LTimerWakeHook", "-LResChain", "-LResFile 1",
        "-LResFile 0", "-LWindowMgr", "-LKeyboard", "-LMouse", "-LSpecialFolders",
        "-LAppFileInfo",
    };
    EXPECT_EQ(gLog, expected);
    EXPECT_EQ(gApplication, nullptr);
    EXPECT_EQ(gMainLoop, nullptr);
    // The system environment was gathered, and numbers are written in the C locale whatever
    // the environment says.
    EXPECT_GT(gSysEnv.mMajor, 0);
    EXPECT_EQ(gNumberText, "1.5");
}

}  // namespace
