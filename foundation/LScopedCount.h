#pragma once

// Adds one to a counter for as long as it lives: the depth of a recursion, the number of
// scopes open. Not shared between threads.

#include "foundation/LTypes.h"

class LScopedCount {
public:
    explicit LScopedCount(u32& count) : mCount(count) { ++mCount; }
    ~LScopedCount() { --mCount; }
    LScopedCount(const LScopedCount&) = delete;
    LScopedCount& operator=(const LScopedCount&) = delete;

private:
    u32& mCount;
};
