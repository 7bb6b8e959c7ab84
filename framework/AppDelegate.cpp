/*
 * Turns platform callbacks into framework events sent through the main loop. The main loop must be
 * registered before events can flow; until then the open, activation and update calls send
 * nothing, and termination is simply allowed.
 */
#include "framework/AppDelegate.h"

#include "foundation/LStr.h"
#include "foundation/VolumeUrl.h"
#include "framework/CExtCmd.h"
#include "framework/CMacMainLoop.h"
#include "framework/LEventNames.h"

AppDelegate* gAppDelegate = nullptr;

AppDelegate::AppDelegate(PlatformGuiApp* app, const LAppLayerHooks& hooks)
    : mApp(app), mHooks(hooks), mUpdateTimer(UpdateCallback, this)
{
    mUpdateTimer.Attach(PlatformRunLoop::Main());
    gAppDelegate = this;
}

AppDelegate::~AppDelegate()
{
    // The timer holds a bare pointer to this object, so it is shut down before the object goes.
    mUpdateTimer.Invalidate();
    if (gAppDelegate == this)
        gAppDelegate = nullptr;
}

bool AppDelegate::WillFinishLaunching(LStr& message)
{
    return InitAppGlobals(mHooks, message);
}

void AppDelegate::DidFinishLaunching()
{
    if (mOpened || !mMain)
        return;
    mOpened = 1;
    SendOpen(nullptr);
}

void AppDelegate::OpenFile(const char* path)
{
    // Set even when nothing can be sent, so a file request always rules out the later open without
    // a file.
    mOpened = 1;
    if (!mMain)
        return;
    const LStr url = PosixPathToVolumeUrl(path);
    // An empty URL names no file.
    if (!url.IsEmpty())
        SendOpen(&url);
}

void AppDelegate::OpenUntitledFile()
{
    DidFinishLaunching();
}

bool AppDelegate::ShouldTerminate()
{
    if (!mMain)
        return true;
    // Must be set before the event goes out, because the answer is read from whether the flag has
    // been cleared afterwards.
    mMain->SetQuitPending(true);
    DispatchEvent(LEvent::Make(CMainLoopBase_Quit, mMain, mMain->Next()));
    return !mMain->IsQuitPending();
}

void AppDelegate::WillTerminate()
{
    // Parked before the singletons are deleted, since an update would dispatch into them.
    mUpdateTimer.Park();
    TermAppGlobals();
}

void AppDelegate::DidBecomeActive()
{
    if (!mMain)
        return;
    mMain->SetActive(true);
    SendFromMain(CMainLoopBase_Switch);
}

void AppDelegate::DidResignActive()
{
    if (!mMain)
        return;
    mMain->SetActive(false);
    SendFromMain(CMainLoopBase_Switch);
}

void AppDelegate::WillUpdate()
{
    // A handler may cause another update while this one runs; the flag drops the nested call.
    if (mUpdating || !mMain)
        return;
    mUpdating = 1;
    SendFromMain(CMainLoopBase_Deferred);
    mUpdating = 0;
}

void AppDelegate::Terminate()
{
    if (ShouldTerminate() && mApp)
        mApp->Exit(0);
}

void AppDelegate::RequestUpdate()
{
    mUpdateTimer.ArmIn(0);
}

void AppDelegate::Launched(const std::vector<std::string>& files)
{
    // Files go first: each sets mOpened, which makes the call after the loop send nothing.
    for (const std::string& file : files)
        OpenFile(file.c_str());
    DidFinishLaunching();
}

void AppDelegate::QuitRequested()
{
    Terminate();
}

void AppDelegate::ActiveChanged(bool active)
{
    if (active)
        DidBecomeActive();
    else
        DidResignActive();
}

void AppDelegate::UpdateCallback(void* self)
{
    static_cast<AppDelegate*>(self)->WillUpdate();
}

void AppDelegate::SendOpen(const LStr* file)
{
    // The command lives on this stack frame, so no handler may keep its address.
    CExtCmd command{LStr()};
    if (file && !command.AddFile(*file))
        return;
    DispatchEvent(LEvent::Make(CExtCmd_Open, &command, mMain));
}

void AppDelegate::SendFromMain(const char* name)
{
    // Callers check mMain beforehand. The event starts at the main loop's next handler, not at the
    // main loop itself.
    DispatchEvent(LEvent::Make(name, mMain, mMain->Next()));
}
