#pragma once

// The one-line message of the device commands and the application: the message box with OK
// alone, no time-out, in a modal dialog window; returns when the user has closed it. Main
// thread only.

#include "foundation/LStr.h"

class LHandler;
struct CDeviceOpResult;

// owner: the next handler of the box (not owned).
void ShowMessageDialog(LHandler* owner, const LStr& text);
// The message a device operation's result names, if any (string of its 'CST#' list).
void ShowDeviceOpMessage(LHandler* owner, const CDeviceOpResult& result);
