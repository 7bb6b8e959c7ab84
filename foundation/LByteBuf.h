#pragma once

// A growable byte buffer: one malloc block of Size() bytes, managed by LMallocArray. It does
// not track a used length; its users do (LStrBuilder, the text encoding converters).

#include "foundation/LMallocArray.h"
#include "foundation/LTypes.h"

class LByteBuf {
public:
    LByteBuf();
    explicit LByteBuf(u32 initialSize);
    virtual ~LByteBuf();

    u32 Size() const { return mSize; }
    u8* Data() { return mData; }
    const u8* Data() const { return mData; }

    // The rules of LMallocArray with one-byte elements.
    bool Resize(u32 n, bool keep) { return mArray.Resize(n, keep); }
    bool Reserve(u32 min, u32 extra, bool keep) { return mArray.Reserve(min, extra, keep); }
    bool Assign(const void* source, u32 n) { return mArray.Assign(source, n); }
    void Free() { mArray.Free(); }
    // The block, now owned by the caller (release it with free).
    u8* Detach() { return mArray.Detach(); }

private:
    u32 mSize;               // allocated bytes
    u8* mData;               // owned, through mArray
    LMallocArray<u8> mArray; // after the two fields it manages
};
