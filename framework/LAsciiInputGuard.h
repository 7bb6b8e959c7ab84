#pragma once

// The keyboard input source for an ASCII-only field while it has the focus: SelectAscii
// remembers the current input settings of the window's focused text field and asks for
// ASCII-capable (Latin) input, once; Restore gives the remembered settings back. On this
// desktop the input source is the field's input-method hints (platform/PlatformLatinInput.h).
// The destructor restores. Main thread only.

#include "platform/PlatformLatinInput.h"

class PlatformWindow;

class LAsciiInputGuard {
public:
    LAsciiInputGuard() = default;
    LAsciiInputGuard(const LAsciiInputGuard&) = delete;
    LAsciiInputGuard& operator=(const LAsciiInputGuard&) = delete;

    // window: the field's native window (not owned); nothing for null.
    void SelectAscii(PlatformWindow* window);
    void Restore();
    bool IsSelected() const { return mInput.IsSelected(); }

private:
    PlatformLatinInput mInput;
};
