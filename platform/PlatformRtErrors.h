#pragma once

// What RtAudio and RtMidi report, caught where it arises (for the audio output and the MIDI
// service of this layer only).
//
// Both libraries report a failure by throwing (most calls while no stream or port is open), by
// calling the error callback they were given (on whichever thread met the error: a throw on
// their own callback threads would end the process), or as a warning through the same callback.
// The callbacks have no context pointer, so each report goes to a slot of the thread that met
// it: the caller clears its slot before a call and reads it afterwards.

#include <algorithm>
#include <string>
#include <vector>

struct PlatformRtErrorSlot {
    bool mFailed = false;  // an error was reported
    bool mWarned = false;  // a warning was reported
    std::string mText;     // the first error's text, else the first warning's
};

// The calling thread's slot.
PlatformRtErrorSlot& PlatformRtError();
void PlatformRtClearError();
// Notes one report in the calling thread's slot: an error when !warning.
void PlatformRtNoteError(bool warning, const std::string& text);
// The text of a caught exception; "unknown error" when it has none.
std::string PlatformRtExceptionText(const char* what);

// Whether Rt (RtAudio or RtMidi) was built with api; false when the library throws.
template <class Rt>
bool PlatformRtIsCompiled(typename Rt::Api api)
{
    std::vector<typename Rt::Api> apis;
    try {
        Rt::getCompiledApi(apis);
    } catch (...) {
        return false;
    }
    return std::find(apis.begin(), apis.end(), api) != apis.end();
}
