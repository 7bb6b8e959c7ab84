#pragma once

// The entry point of the application, called by the program's main:
//
//   1. fills the system-environment record (GatherSysEnv);
//   2. makes the platform application object (Qt's, with the numeric locale back to "C");
//   3. the delegate makes the global singletons (framework/LAppGlobals.h); when that fails,
//      the reason goes to standard error in one sentence and the program ends with code 1;
//   4. runs the event loop: the files named on the command line arrive at the main loop as
//      "CExtCmd_Open", one per file, or one "CExtCmd_Open" with no file; SIGINT and SIGTERM
//      ask the application to quit as a quit command would;
//   5. once the loop ends, deletes the singletons in reverse order and answers the loop's code
//      (0 after a quit).
//
// Main thread, once per process.

#include "framework/LAppGlobals.h"

int AppMain(int argc, char** argv, const LAppLayerHooks& hooks);
