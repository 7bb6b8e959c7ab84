#pragma once

// Unpredictable bytes from the kernel's random source, for values that an outsider must not be
// able to guess (not for simulations, which use the repeatable LRandom).

#include <cstdint>

// Fills length bytes at buffer from getrandom (from /dev/urandom where the call is missing).
// False when the source could not give them all; the buffer's contents are then undefined.
// Any thread.
bool PlatformRandomBytes(void* buffer, uint32_t length);
