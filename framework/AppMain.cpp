/*
 * Runs the program from start to exit: it gathers the environment, opens the window system, makes
 * the singletons through the delegate, and runs the event loop, whose result becomes the exit
 * code.
 */
#include "framework/AppMain.h"

#include "foundation/LStr.h"
#include "foundation/LSysEnv.h"
#include "framework/AppDelegate.h"
#include "platform/PlatformGuiApp.h"

#include <cstdio>

namespace {

constexpr int kStartFailed = 1;

void SayWhy(const char* sentence)
{
    std::fputs(sentence, stderr);
    std::fputc('\n', stderr);
}

}  // namespace

int AppMain(int argc, char** argv, const LAppLayerHooks& hooks)
{
    GatherSysEnv();
    // Qt keeps argc by reference; this one lives until the application object is gone.
    int qtArgc = argc;
    PlatformGuiApp app(qtArgc, argv);
    if (!app.IsValid()) {
        SayWhy("TavrixSet cannot start: the window system could not be opened.");
        return kStartFailed;
    }
    AppDelegate delegate(&app, hooks);
    LStr message;
    if (!delegate.WillFinishLaunching(message)) {
        SayWhy(message.CStr());
        return kStartFailed;
    }
    app.SetCallbacks(&delegate);
    const int result = app.Exec();
    // Detached before WillTerminate, so no platform callback can reach the delegate once the
    // singletons are gone.
    app.SetCallbacks(nullptr);
    delegate.WillTerminate();
    return result;
}
