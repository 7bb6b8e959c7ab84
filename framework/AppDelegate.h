#pragma once

// The application delegate: the platform application's callbacks (platform/PlatformGuiApp.h)
// turned into framework work, and the main loop's delegate (framework/LMainLoopHooks.h).
//
//   WillFinishLaunching   makes the global singletons (InitAppGlobals)
//   Launched              OpenFile for each file named on the command line, then
//                         DidFinishLaunching
//   OpenFile              "CExtCmd_Open" with that one file (a volume URL) to the main loop
//   DidFinishLaunching,   "CExtCmd_Open" with no file, once, and only when no file was
//   OpenUntitledFile      opened before
//   QuitRequested,        ShouldTerminate; ends the event loop unless the application vetoed
//   Terminate
//   ShouldTerminate       sets the main loop's quit-pending flag and sends "CMainLoopBase_Quit"
//                         from the main loop to the application; true when it came back (the
//                         main loop cleared the flag), false when a handler took it (a veto)
//   WillTerminate         deletes the singletons (TermAppGlobals)
//   ActiveChanged         the main loop's active flag, then "CMainLoopBase_Switch"
//   RequestUpdate         "CMainLoopBase_Deferred" once, soon, from the event loop (WillUpdate)
//
// The main loop registers itself (SetMain) when the application object makes it. One delegate
// exists while the program runs; gAppDelegate reaches it. Main thread only.

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "framework/LAppGlobals.h"
#include "framework/LMainLoopHooks.h"
#include "platform/PlatformGuiApp.h"
#include "platform/PlatformRunLoop.h"

class CMacMainLoop;
class LStr;

class AppDelegate : public LMainLoopDelegate, public PlatformGuiAppCallbacks {
public:
    // app: the platform application whose event loop Terminate ends (not owned; null: none).
    // hooks: the singletons of the layers above the framework. Becomes gAppDelegate.
    AppDelegate(PlatformGuiApp* app, const LAppLayerHooks& hooks);
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // False when start-up failed; message then says why, in one sentence.
    bool WillFinishLaunching(LStr& message);
    void DidFinishLaunching();
    void OpenFile(const char* path);
    void OpenUntitledFile();
    bool ShouldTerminate();
    void WillTerminate();
    void DidBecomeActive();
    void DidResignActive();
    void WillUpdate();

    // The main loop (not owned; null detaches).
    void SetMain(CMacMainLoop* main) { mMain = main; }
    CMacMainLoop* Main() const { return mMain; }
    bool IsOpened() const { return mOpened != 0; }

    // LMainLoopDelegate
    void Terminate() override;
    void RequestUpdate() override;

    // PlatformGuiAppCallbacks
    void Launched(const std::vector<std::string>& files) override;
    void QuitRequested() override;
    void ActiveChanged(bool active) override;

private:
    static void UpdateCallback(void* self);
    void SendOpen(const LStr* file);
    void SendFromMain(const char* name);

    PlatformGuiApp* mApp;          // not owned
    LAppLayerHooks mHooks;
    CMacMainLoop* mMain = nullptr;  // not owned
    u8 mOpened = 0;
    u8 mUpdating = 0;
    PlatformRunLoopTimer mUpdateTimer;
};

// The delegate while one exists, else null.
extern AppDelegate* gAppDelegate;
