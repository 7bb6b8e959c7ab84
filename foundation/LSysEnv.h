#pragma once

// The system environment record: process-wide facts about the running system, filled once by
// GatherSysEnv at the start of main before other threads exist, read-only afterwards.
//
// The version is the platform's own (on Linux the kernel release, see platform/PlatformSystemInfo.h),
// so version tests written for other systems' numbers do not carry over.

#include <cstdint>

struct LSysEnv {
    int32_t mSysVersion = 0;   // BCD form, see SysVersionBcd
    uint8_t mMajor = 0;        // the answers as found (each at most 255)
    uint8_t mMinor = 0;
    uint8_t mPatch = 0;
    int32_t mAliasAnswer = 0;  // bit 0: links (aliases, symbolic links) can be resolved
    uint8_t mAllowQuery = 1;   // 0: GatherSysEnv leaves the record as it is
};

extern LSysEnv gSysEnv;

// Four BCD digits, most significant first: major tens, major units, minor, patch. The major is
// capped at 99, minor and patch at 9: 10.6.8 gives 0x1068, 10.14.6 gives 0x1096.
int32_t SysVersionBcd(uint32_t major, uint32_t minor, uint32_t patch);

// Fills gSysEnv from the platform when mAllowQuery is not 0: stores each version number found
// (a missing one counts as 0 in the BCD form) and sets the alias bit when the platform resolves
// links. Main thread, before other threads start.
void GatherSysEnv();
