#pragma once

// An Xvfb server of a test's own: started on a free display (-displayfd: the server takes one
// and writes its number to our pipe), with DISPLAY and Qt's platform (xcb) pointed at it for
// the application object made afterwards. The server stops with the process object.

#include "platform/PlatformChildProcess.h"

#include <cstdlib>
#include <string>

namespace testsupport {

// False (nothing set) when the server did not start within timeoutMs; display gets its number.
inline bool StartXvfbDisplay(PlatformChildProcess& server, std::string& display,
                             const char* screen = "1440x900x24", int timeoutMs = 20000)
{
    if (!server.Start({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}) ||
        !server.ReadLine(display, timeoutMs) || display.empty())
        return false;
    setenv("DISPLAY", (":" + display).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

}  // namespace testsupport
