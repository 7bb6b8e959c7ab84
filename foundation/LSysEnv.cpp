/*
 * Reads the system's version numbers once into the shared record, cutting each to a byte there but
 * packing the BCD form from the uncut numbers.
 */
#include "foundation/LSysEnv.h"

#include "platform/PlatformSystemInfo.h"

LSysEnv gSysEnv;

namespace {

uint8_t ToByte(uint32_t v)
{
    return v > 255 ? uint8_t(255) : uint8_t(v);
}

} // namespace

int32_t SysVersionBcd(uint32_t major, uint32_t minor, uint32_t patch)
{
    if (major > 99)
        major = 99;
    if (minor > 9)
        minor = 9;
    if (patch > 9)
        patch = 9;
    // The caps above keep each digit within its four bits: 12.3.1 packs as 0x1000 | 0x200 | 0x30 |
    // 1 = 0x1231.
    return int32_t((major / 10) << 12 | (major % 10) << 8 | minor << 4 | patch);
}

void GatherSysEnv()
{
    if (gSysEnv.mAllowQuery == 0)
        return;
    PlatformVersion version;
    PlatformGetSystemVersion(version);
    if (version.mCount > 0)
        gSysEnv.mMajor = ToByte(version.mParts[0]);
    if (version.mCount > 1)
        gSysEnv.mMinor = ToByte(version.mParts[1]);
    if (version.mCount > 2)
        gSysEnv.mPatch = ToByte(version.mParts[2]);
    gSysEnv.mSysVersion = SysVersionBcd(version.mParts[0], version.mParts[1], version.mParts[2]);
    gSysEnv.mAliasAnswer = PlatformResolvesLinks() ? 1 : 0;
}
