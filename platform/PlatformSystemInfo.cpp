/*
 * Reads the kernel release through uname and parses its leading dotted numbers into a
 * PlatformVersion. Both functions that fill one reset it before anything can fail.
 */
#include "platform/PlatformSystemInfo.h"

#include <charconv>
#include <cstring>
#include <sys/utsname.h>

bool PlatformParseVersionText(const char* text, PlatformVersion& out)
{
    out = PlatformVersion{};
    if (!text)
        return false;
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (out.mCount < 3) {
        uint32_t value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        // from_chars also rejects a sign, so "-1" or "+1" is no number here.
        if (ec != std::errc())
            break;
        out.mParts[out.mCount++] = value;
        // Only a dot leads on to another number: "6.8-rc1" stops at the dash with two parts, and
        // "6." keeps its one part.
        if (next == end || *next != '.')
            break;
        p = next + 1;
    }
    return out.mCount > 0;
}

bool PlatformGetSystemVersion(PlatformVersion& out)
{
    out = PlatformVersion{};
    utsname names{};
    if (uname(&names) != 0)
        return false;
    names.release[sizeof names.release - 1] = '\0';
    return PlatformParseVersionText(names.release, out);
}

bool PlatformResolvesLinks()
{
    return true;
}
