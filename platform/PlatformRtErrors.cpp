/*
 * Keeps one report slot per thread, so noting and reading a report need no lock.
 */
#include "platform/PlatformRtErrors.h"

namespace {

thread_local PlatformRtErrorSlot tSlot;

}  // namespace

PlatformRtErrorSlot& PlatformRtError()
{
    return tSlot;
}

void PlatformRtClearError()
{
    tSlot = PlatformRtErrorSlot();
}

void PlatformRtNoteError(bool warning, const std::string& text)
{
    if (warning) {
        if (!tSlot.mFailed && !tSlot.mWarned)
            tSlot.mText = text;
        tSlot.mWarned = true;
        return;
    }
    // The first error replaces an earlier warning's text; later errors and warnings leave it
    // alone.
    if (!tSlot.mFailed)
        tSlot.mText = text;
    tSlot.mFailed = true;
}

std::string PlatformRtExceptionText(const char* what)
{
    return what && *what ? std::string(what) : std::string("unknown error");
}
