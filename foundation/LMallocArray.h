#pragma once

// Manager of one malloc block whose data pointer and element count are fields of its owner:
// the owner declares both fields before this member and hands their addresses to it. The
// count kept there is the number of allocated elements (the capacity). Elements are raw bytes,
// copied and never constructed or destroyed. Allocation failures return false and leave the
// block and the count as they were.
//
// The manager points into its owner, so neither can be copied.

#include "foundation/LTypes.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

template <class T>
class LMallocArray {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied as bytes");

public:
    // elemSize is in bytes; owners of untyped blocks (T = u8) give their element size here.
    LMallocArray(T** data, u32* count, u16 elemSize = sizeof(T), u32 initialCount = 0)
        : mData(data), mCount(count), mElemSize(elemSize)
    {
        *mData = nullptr;
        *mCount = 0;
        if (initialCount != 0) {
            if (T* block = static_cast<T*>(std::malloc(Bytes(initialCount)))) {
                *mData = block;
                *mCount = initialCount;
            }
        }
    }
    LMallocArray(const LMallocArray&) = delete;
    LMallocArray& operator=(const LMallocArray&) = delete;

    u16 ElemSize() const { return mElemSize; }

    // n = 0 frees the block. With no block, or with keep false and a block of fewer than n
    // elements, a fresh block replaces the old (contents lost); otherwise realloc keeps the
    // contents (also when shrinking).
    bool Resize(u32 n, bool keep)
    {
        if (n == 0) {
            Free();
            return true;
        }
        if (!*mData || (!keep && *mCount < n))
            return Fresh(n);
        return Realloc(n);
    }

    // True at once when the block holds min elements; otherwise it becomes min + extra
    // elements, by realloc when keep is true, as a fresh block (contents lost) when false.
    bool Reserve(u32 min, u32 extra, bool keep)
    {
        if (*mCount >= min)
            return true;
        u64 want = u64(min) + extra;
        if (want > 0xFFFFFFFFu)
            return false;
        return keep && *mData ? Realloc(u32(want)) : Fresh(u32(want));
    }

    // The block becomes exactly n elements copied from source (which must not lie inside
    // this block). A block holding n or more is resized in place, a smaller one replaced.
    bool Assign(const void* source, u32 n)
    {
        if (n == 0) {
            Free();
            return true;
        }
        if (!(*mData && *mCount >= n ? Realloc(n) : Fresh(n)))
            return false;
        if (source)
            std::memcpy(static_cast<void*>(*mData), source, Bytes(n));
        return true;
    }

    void Free()
    {
        std::free(*mData);
        *mData = nullptr;
        *mCount = 0;
    }

    // Hands the block to the caller (who frees it with free) and forgets it.
    T* Detach()
    {
        T* block = *mData;
        *mData = nullptr;
        *mCount = 0;
        return block;
    }

private:
    size_t Bytes(u32 n) const { return size_t(n) * mElemSize; }

    bool Fresh(u32 n)
    {
        T* block = static_cast<T*>(std::malloc(Bytes(n)));
        if (!block)
            return false;
        std::free(*mData);
        *mData = block;
        *mCount = n;
        return true;
    }

    bool Realloc(u32 n)
    {
        T* block = static_cast<T*>(std::realloc(static_cast<void*>(*mData), Bytes(n)));
        if (!block)
            return false;
        *mData = block;
        *mCount = n;
        return true;
    }

    T** mData;     // not owned: the owner's data field
    u32* mCount;   // not owned: the owner's count field
    u16 mElemSize; // bytes per element
};
