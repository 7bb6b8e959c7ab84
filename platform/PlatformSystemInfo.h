#pragma once

// Facts about the running system that the foundation's system environment record asks for.
//
// The system version is the Linux kernel release that uname(2) reports ("6.1.0-18-amd64" gives
// 6, 1, 0), not the distribution's release: every Linux system has one, in the same format.

#include <cstdint>

struct PlatformVersion {
    uint32_t mParts[3] = {0, 0, 0};  // major, minor, patch
    int mCount = 0;                  // how many of mParts were found (0 to 3)
};

// The kernel release of the running system. False when uname fails or the release starts with
// no number; out then holds what was found. Any thread.
bool PlatformGetSystemVersion(PlatformVersion& out);

// Reads up to three dot-separated decimal numbers from the start of a release text; stops at the
// first character that does not continue the pattern ("5.15.0-91-generic" gives 5, 15, 0, and
// "6.8" gives 6, 8 with mCount 2). A number too large for 32 bits ends the scan before it.
// False when no number is found; a null text is empty.
bool PlatformParseVersionText(const char* text, PlatformVersion& out);

// True when the platform can resolve file system links (symbolic links on Linux).
bool PlatformResolvesLinks();
