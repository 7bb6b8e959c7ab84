/*
 * Implements the array on top of mAlloc, which manages mData and mCapacity through the pointers
 * handed to it at construction. The inserts share Open, which reserves room and shifts the tail,
 * and then fill the gap themselves. Where an operation needs memory, the count changes only after
 * the allocator has succeeded, so a failure leaves it as it was.
 */
#include "foundation/LArray.h"

#include <cstring>

LArray::LArray(u16 elemSize, u32 initialCapacity)
    : mCount(0), mAlloc(&mData, &mCapacity, elemSize, initialCapacity)
{
}

LArray::~LArray()
{
    mAlloc.Free();
}

bool LArray::Open(u32 index, u32 n, u32 extra, u32* at)
{
    if (index > mCount)
        index = mCount;
    *at = index;
    if (n == 0)
        return true;
    // Summed in 64 bits: a wrapped count would reserve too little, and the move below would run
    // past the block.
    if (u64(mCount) + n > 0xFFFFFFFFu)
        return false;
    if (!mAlloc.Reserve(mCount + n, extra, true))
        return false;
    // The ranges may overlap, hence memmove: inserting 2 elements at index 1 of 5 moves 4 elements
    // from slot 1 to slot 3.
    if (index < mCount)
        std::memmove(Slot(index + n), Slot(index), size_t(mCount - index) * ElemSize());
    mCount += n;
    return true;
}

bool LArray::InsertOne(u32 index, const void* element)
{
    // The first insert has need 1 and extra 32, together 33 slots; above 32 the extra equals the
    // need, so the room about doubles. At the largest count need wraps to 0, but Open then
    // refuses.
    u32 need = mCount + 1;
    u32 at;
    if (!Open(index, 1, need <= 32 ? 32 : need, &at))
        return false;
    std::memcpy(Slot(at), element, ElemSize());
    return true;
}

bool LArray::InsertN(u32 index, const void* source, u32 n)
{
    u32 at;
    if (!Open(index, n, 0, &at))
        return false;
    if (source && n)
        std::memcpy(Slot(at), source, size_t(n) * ElemSize());
    return true;
}

bool LArray::InsertCopies(u32 index, const void* element, u32 n)
{
    u32 at;
    if (!Open(index, n, 0, &at))
        return false;
    u8* dest = Slot(at);
    switch (ElemSize()) {
    case 1:
        std::memset(dest, *static_cast<const u8*>(element), n);
        break;
    case 2: {
        u16 v;
        std::memcpy(&v, element, 2);
        for (u32 i = 0; i < n; ++i)
            std::memcpy(dest + 2 * size_t(i), &v, 2);
        break;
    }
    case 4: {
        u32 v;
        std::memcpy(&v, element, 4);
        for (u32 i = 0; i < n; ++i)
            std::memcpy(dest + 4 * size_t(i), &v, 4);
        break;
    }
    default:
        for (u32 i = 0; i < n; ++i)
            std::memcpy(dest + size_t(i) * ElemSize(), element, ElemSize());
        break;
    }
    return true;
}

bool LArray::Write(u32 index, const void* source, u32 n)
{
    u64 end = u64(index) + n;
    if (end > 0xFFFFFFFFu)
        return false;
    u32 newCount = u32(end) > mCount ? u32(end) : mCount;
    if (!mAlloc.Reserve(newCount, 0, true))
        return false;
    if (source && n)
        std::memcpy(Slot(index), source, size_t(n) * ElemSize());
    mCount = newCount;
    return true;
}

bool LArray::SetCount(u32 n)
{
    if (n > mCount && !mAlloc.Reserve(n, 0, true))
        return false;
    mCount = n;
    return true;
}

void LArray::Remove(u32 index, u32 n)
{
    if (index >= mCount)
        return;
    // The 64-bit sum lets a huge n mean everything from index on instead of wrapping to a small
    // end.
    if (u64(index) + n < mCount) {
        std::memmove(Slot(index), Slot(index + n), size_t(mCount - index - n) * ElemSize());
        mCount -= n;
    } else {
        mCount = index;
    }
}

bool LArray::SetData(const void* source, u32 n)
{
    if (!mAlloc.Reserve(n, 0, false))
        return false;
    if (source && n)
        std::memcpy(mData, source, size_t(n) * ElemSize());
    mCount = n;
    return true;
}

bool LArray::CopyFrom(const LArray& other)
{
    // Copying onto itself would hand Assign its own block as the source.
    if (&other == this)
        return true;
    if (other.ElemSize() != ElemSize())
        return false;
    if (!mAlloc.Assign(other.mData, other.mCount))
        return false;
    mCount = other.mCount;
    return true;
}
