#pragma once

// Growable array of plain elements of one fixed size, copied as bytes with memmove/memcpy and
// never constructed or destroyed. Indexes are u32; insert indexes beyond the count are clamped
// to the count. Single inserts grow geometrically (first step 33 slots); every other insert
// grows to exactly the size needed. Allocation failures return false and leave the contents
// and count unchanged. Source pointers must not point into the array itself.
// Not locked; owners serialise access.

#include "foundation/LMallocArray.h"
#include "foundation/LTypes.h"

class LArray {
public:
    LArray(u16 elemSize, u32 initialCapacity = 0);
    LArray(const LArray&) = delete;
    LArray& operator=(const LArray&) = delete;
    virtual ~LArray();

    u32 Count() const { return mCount; }
    u32 Capacity() const { return mCapacity; }
    u16 ElemSize() const { return mAlloc.ElemSize(); }
    u8* Data() { return mData; }
    const u8* Data() const { return mData; }
    // Element i, or null when i >= Count().
    void* At(u32 i) { return i < mCount ? mData + size_t(i) * ElemSize() : nullptr; }
    const void* At(u32 i) const { return i < mCount ? mData + size_t(i) * ElemSize() : nullptr; }

    bool InsertOne(u32 index, const void* element);
    // Inserts n elements copied from source, or left uninitialised when source is null.
    bool InsertN(u32 index, const void* source, u32 n);
    // Inserts n copies of one element.
    bool InsertCopies(u32 index, const void* element, u32 n);
    bool Append(const void* source, u32 n) { return InsertN(mCount, source, n); }
    // Copies n elements to index (none when source is null); the count becomes
    // max(index + n, count) and elements between the old count and index are uninitialised.
    bool Write(u32 index, const void* source, u32 n);
    // Grows with uninitialised elements or truncates.
    bool SetCount(u32 n);
    // Removes up to n elements from index; nothing when index >= count.
    void Remove(u32 index, u32 n);
    // Replaces the contents with n elements (uninitialised when source is null); a block too
    // small is replaced, not grown.
    bool SetData(const void* source, u32 n);
    // Copies the other array's elements; false when the element sizes differ.
    bool CopyFrom(const LArray& other);

private:
    u8* Slot(u32 i) { return mData + size_t(i) * ElemSize(); }
    // Opens n uninitialised slots at index (clamped); the index actually used goes to *at.
    bool Open(u32 index, u32 n, u32 extra, u32* at);

    u32 mCount;
    u32 mCapacity;
    u8* mData;               // owned, through mAlloc
    LMallocArray<u8> mAlloc; // after the two fields it manages
};

// LArray of one element type.
template <class T>
class LArrayOf : public LArray {
public:
    explicit LArrayOf(u32 initialCapacity = 0) : LArray(sizeof(T), initialCapacity) {}

    T* Data() { return reinterpret_cast<T*>(LArray::Data()); }
    const T* Data() const { return reinterpret_cast<const T*>(LArray::Data()); }
    // i < Count().
    T& operator[](u32 i) { return Data()[i]; }
    const T& operator[](u32 i) const { return Data()[i]; }

    bool InsertOne(u32 index, const T& element) { return LArray::InsertOne(index, &element); }
    // InsertOne at the end (geometric growth).
    bool AppendOne(const T& element) { return LArray::InsertOne(Count(), &element); }
};

// An array of 32-bit elements.
class LArray4 : public LArrayOf<u32> {
public:
    using LArrayOf<u32>::LArrayOf;
};
