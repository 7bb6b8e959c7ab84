/*
 * Hands a window's input-source switching to the platform object, ignoring null windows.
 */
#include "framework/LAsciiInputGuard.h"

void LAsciiInputGuard::SelectAscii(PlatformWindow* window)
{
    if (window)
        mInput.Select(window);
}

void LAsciiInputGuard::Restore()
{
    mInput.Restore();
}
