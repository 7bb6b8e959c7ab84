#pragma once

// The global singletons of the running application, made by InitAppGlobals in this order and
// deleted by TermAppGlobals in the reverse order, each global null before it is made and after
// it is deleted:
//
//    1  gAppFileInfo     LAppFileInfo: the application's files
//    2  gSpecialFolders  LSpecialFolders, from the bundle location of 1
//    3  gMouse           LMouse
//    4  gKeyboard        LKeyboard
//    5  gWindowMgr       LWindowMgr, the window manager
//    6  gSysResFile      LResFile of the framework's resource file, opened as reference number
//                        0 (kSystemResFile)
//    7  gAppResFile      LResFile of the application's resource file (kAppResFile)
//    8  gResChain        LResChain of 6 and then 7, so that 7 is asked first
//    9  gTimerWakeHook   LTimerWakeHook
//   10  gScrap           LScrap: the clipboard holder
//   11  the MIDI client CMidiClient ("TavrixSet"), by the program's LAppLayerHooks
//   12  gApplication     the application object (the program's CTXsApp), by its hooks
//
// Start-up fails only when a resource file is missing or damaged (the program cannot run
// without its menus and texts) or memory runs out; the singletons made until then are deleted
// again in reverse order. Main thread only.

#include "foundation/LTypes.h"

class LApplication;
class LResFile;
class LStr;

// The singletons of the layers above the framework, given to start-up by the program.
struct LAppLayerHooks {
    // Slot 11: makes the MIDI client and stores it in its global; null for none.
    void (*mMakeMidiClient)() = nullptr;
    // Deletes it and clears its global; null for none.
    void (*mDeleteMidiClient)() = nullptr;
    // Slot 12: the application object (transfers ownership; null when out of memory); null
    // makes a plain LApplication.
    LApplication* (*mMakeApplication)() = nullptr;
};

// The timer wake hook: a flag set to 1; its wake operation does nothing on this system.
struct LTimerWakeHook {
    u8 mArmed = 1;
    void Wake() {}
};

extern LResFile* gSysResFile;
extern LResFile* gAppResFile;
extern LTimerWakeHook* gTimerWakeHook;

// Makes singletons 1 to 12. False when start-up failed: message is one sentence for the user
// (naming the resource file and where it was looked for), and no singleton is left.
bool InitAppGlobals(const LAppLayerHooks& hooks, LStr& message);
// Deletes the singletons made, the last made first.
void TermAppGlobals();

// For tests and diagnostics: called with the name of each slot ("LMouse", "LResFile 0",
// "CMidiClient", "LApplication" ...) right after its singleton is stored in its global (made
// true) and right before it is deleted (made false); the MIDI client's slot also when the hooks
// make none. Null for none.
using LAppGlobalsObserver = void (*)(const char* name, bool made);
void SetAppGlobalsObserver(LAppGlobalsObserver observer);
