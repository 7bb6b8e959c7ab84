#pragma once

// Which file a path names, whatever its spelling: two paths name the same file exactly when
// their identities are equal (symbolic links followed, hard links alike). Any thread.

#include <cstdint>

struct PlatformFileIdentity {
    uint64_t mDevice = 0;
    uint64_t mInode = 0;

    bool operator==(const PlatformFileIdentity&) const = default;
};

// False when nothing is at path (or it cannot be reached); identity is then left alone.
bool PlatformGetFileIdentity(const char* path, PlatformFileIdentity& identity);
