/*
 * Starts and stops the singletons by walking one table of make and delete functions, forwards in
 * InitAppGlobals and backwards in TermAppGlobals. sMade counts the steps that succeeded, so a
 * failed start and a normal stop share the same unwinding. A make function reports failure by
 * returning false, with the reason written through sMessage. Some steps read globals of earlier
 * ones, so the order of the table matters.
 */
#include "framework/LAppGlobals.h"

#include "foundation/LStr.h"
#include "foundation/LStrBuilder.h"
#include "framework/LAppFileInfo.h"
#include "framework/LApplication.h"
#include "framework/LKeyboard.h"
#include "framework/LMouse.h"
#include "framework/LResChain.h"
#include "framework/LResFile.h"
#include "framework/LResFiles.h"
#include "framework/LScrap.h"
#include "framework/LSpecialFolders.h"
#include "framework/LWindowMgr.h"

#include <new>

LResFile* gSysResFile = nullptr;
LResFile* gAppResFile = nullptr;
LTimerWakeHook* gTimerWakeHook = nullptr;

namespace {

LAppLayerHooks sHooks;
LAppGlobalsObserver sObserver = nullptr;

// Why a step failed, for the message.
LStr* sMessage = nullptr;

void SetMessage(const char* text)
{
    // sMessage points at the caller's string only while InitAppGlobals makes the steps; at other
    // times the text is dropped.
    if (sMessage)
        sMessage->InitCStr(text);
}

// Stores a new object in its global; false (and the failure said) when out of memory.
template <class T, class... Args>
bool Make(T*& global, Args&&... args)
{
    global = new (std::nothrow) T(static_cast<Args&&>(args)...);
    if (!global)
        SetMessage("TavrixSet cannot start: there is not enough memory.");
    return global != nullptr;
}

template <class T>
void Delete(T*& global)
{
    // The global still points to the object while its destructor runs and is cleared only
    // afterwards.
    delete global;
    global = nullptr;
}

// Opens one resource file and makes its source.
bool OpenResource(const char* fileName, i32 refNum, LResFile*& global)
{
    LStr path;
    const i32 result = FindAndOpenResFile(fileName, refNum, path);
    if (result != kResFileOk) {
        LStrBuilder text;
        text.AppendCStr("TavrixSet cannot start: its resource file ");
        text.AppendCStr(fileName);
        if (result == kResFileMissing) {
            text.AppendCStr(" is missing (looked for ");
            text.AppendCStr(path.CStr());
            text.AppendCStr(").");
        } else {
            text.AppendCStr(result == kResFileDamaged ? " is damaged (" : " cannot be read (");
            text.AppendCStr(path.CStr());
            text.AppendCStr(").");
        }
        SetMessage(text.CStr());
        return false;
    }
    // The file is open by now, but a failed step is not counted in sMade and its delete function
    // never runs, so the file must be closed here.
    if (!Make(global, refNum)) {
        CloseResFile(refNum);
        return false;
    }
    return true;
}

void CloseResource(i32 refNum, LResFile*& global)
{
    // The reverse of OpenResource: the object goes before the file behind its reference number is
    // closed.
    Delete(global);
    CloseResFile(refNum);
}

bool MakeAppFileInfo() { return Make(gAppFileInfo); }
void DeleteAppFileInfo() { Delete(gAppFileInfo); }

bool MakeSpecialFolders()
{
    // Without a bundle location the temporary folder stands in for missing folders.
    const LStr& bundle = gAppFileInfo->BundleLocation();
    return Make(gSpecialFolders, bundle.IsEmpty() ? nullptr : bundle.CStr());
}
void DeleteSpecialFolders() { Delete(gSpecialFolders); }

bool MakeMouse() { return Make(gMouse); }
void DeleteMouse() { Delete(gMouse); }

bool MakeKeyboard() { return Make(gKeyboard); }
void DeleteKeyboard() { Delete(gKeyboard); }

bool MakeWindowMgr() { return Make(gWindowMgr); }
void DeleteWindowMgr() { Delete(gWindowMgr); }

bool MakeSysResFile() { return OpenResource(kFrameworkResFileName, kSystemResFile, gSysResFile); }
void DeleteSysResFile() { CloseResource(kSystemResFile, gSysResFile); }

bool MakeAppResFile() { return OpenResource(kAppResFileName, kAppResFile, gAppResFile); }
void DeleteAppResFile() { CloseResource(kAppResFile, gAppResFile); }

bool MakeResChain()
{
    if (!Make(gResChain))
        return false;
    // Both sources exist by now because their steps stand earlier in the table.
    gResChain->AddSource(gSysResFile);
    gResChain->AddSource(gAppResFile);
    return true;
}
void DeleteResChain() { Delete(gResChain); }

bool MakeTimerWakeHook() { return Make(gTimerWakeHook); }
void DeleteTimerWakeHook() { Delete(gTimerWakeHook); }

bool MakeScrap() { return Make(gScrap); }
void DeleteScrap() { Delete(gScrap); }

bool MakeMidiClient()
{
    // The hook returns nothing, so neither a missing hook nor a MIDI client that could not be made
    // stops the start.
    if (sHooks.mMakeMidiClient)
        sHooks.mMakeMidiClient();
    return true;
}
void DeleteMidiClient()
{
    if (sHooks.mDeleteMidiClient)
        sHooks.mDeleteMidiClient();
}

bool MakeApplication()
{
    // A null from the hook is treated like a failed allocation and ends the start with the same
    // message.
    gApplication = sHooks.mMakeApplication ? sHooks.mMakeApplication()
                                           : new (std::nothrow) LApplication;
    if (!gApplication)
        SetMessage("TavrixSet cannot start: there is not enough memory.");
    return gApplication != nullptr;
}
void DeleteApplication() { Delete(gApplication); }

// mDelete runs only after mMake has returned true, so an mMake that fails must undo its own
// partial work.
struct Step {
    const char* mName;
    bool (*mMake)();
    void (*mDelete)();
};

// The order of creation; deletion runs it backwards.
constexpr Step kSteps[] = {
    {"LAppFileInfo", MakeAppFileInfo, DeleteAppFileInfo},
    {"LSpecialFolders", MakeSpecialFolders, DeleteSpecialFolders},
    {"LMouse", MakeMouse, DeleteMouse},
    {"LKeyboard", MakeKeyboard, DeleteKeyboard},
    {"LWindowMgr", MakeWindowMgr, DeleteWindowMgr},
    {"LResFile 0", MakeSysResFile, DeleteSysResFile},
    {"LResFile 1", MakeAppResFile, DeleteAppResFile},
    {"LResChain", MakeResChain, DeleteResChain},
    {"LTimerWakeHook", MakeTimerWakeHook, DeleteTimerWakeHook},
    {"LScrap", MakeScrap, DeleteScrap},
    {"CMidiClient", MakeMidiClient, DeleteMidiClient},
    {"LApplication", MakeApplication, DeleteApplication},
};
constexpr u32 kStepCount = sizeof kSteps / sizeof kSteps[0];

// While it is n, the steps kSteps[0] to kSteps[n - 1] exist; 0 means not started, 12 means fully
// started.
u32 sMade = 0;  // the steps made, from the first

}  // namespace

bool InitAppGlobals(const LAppLayerHooks& hooks, LStr& message)
{
    message.InitEmpty();
    // A second start is refused before anything is changed, so the running singletons and their
    // hooks stay as they are.
    if (sMade != 0) {
        message.InitCStr("TavrixSet cannot start: it is running already.");
        return false;
    }
    // Kept as a copy, since the hook that deletes the MIDI client is needed at shutdown, when the
    // caller's struct may be gone.
    sHooks = hooks;
    sMessage = &message;
    for (u32 i = 0; i < kStepCount; ++i) {
        // If "LResFile 1" at index 6 fails, sMade is still 6, and the unwinding deletes index 5
        // down to 0.
        if (!kSteps[i].mMake()) {
            sMessage = nullptr;
            TermAppGlobals();
            return false;
        }
        sMade = i + 1;
        if (sObserver)
            sObserver(kSteps[i].mName, true);
    }
    sMessage = nullptr;
    return true;
}

void TermAppGlobals()
{
    while (sMade != 0) {
        // Counted off before it is deleted, so a nested call cannot delete the same step twice.
        // With sMade at 12 the first one taken is index 11, the application.
        const Step& step = kSteps[--sMade];
        if (sObserver)
            sObserver(step.mName, false);
        step.mDelete();
    }
    // Cleared only after the loop, which still needs the MIDI delete hook. The observer is kept
    // for a later start.
    sHooks = LAppLayerHooks();
}

void SetAppGlobalsObserver(LAppGlobalsObserver observer)
{
    sObserver = observer;
}
