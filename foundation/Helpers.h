#pragma once

// Tiny functions passed where a callback or predicate is required.

// Stores ptr into *slot.
inline void StorePtr(void** slot, void* ptr)
{
    *slot = ptr;
}

// Does nothing.
inline void DoNothing() {}

// A predicate of two arguments that always holds (for a part of a comparison that always
// matches).
inline bool AlwaysTrue(const void*, const void*)
{
    return true;
}
