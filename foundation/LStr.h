#pragma once

// The string type: an immutable, counted block of UTF-8 bytes (LStrRep) shared by copying one
// pointer. A holder is never null; every empty text is the one shared empty block, which is
// never freed. The text is always NUL-terminated and valid while the holder lives; texts with
// embedded NULs can only be made from bytes and a length.
//
// Blocks may be shared between threads (counts are atomic, blocks are never written after
// they are filled); one holder is not to be changed from two threads at once.

#include "foundation/LRef.h"
#include "foundation/LTypes.h"

#include <cstddef>

class LStrRep final : public LRefCounted {
public:
    // A new block (count 0) with a copy of length bytes and a NUL; null when out of memory.
    static LStrRep* Make(const char* bytes, u32 length);

    // The bytes follow the header in the same allocation.
    const char* Text() const { return reinterpret_cast<const char*>(this) + sizeof(LStrRep); }
    u32 Length() const { return mLength; }

    // Blocks are allocated with their bytes; the deallocation must not be sized.
    static void operator delete(void* block);

private:
    friend class LStr; // builds the shared empty block
    explicit LStrRep(u32 length) : mLength(length) {}

    u32 mLength; // bytes, the NUL not counted
};

class LStr {
public:
    // Length value that makes the byte constructors measure the text with strlen.
    static constexpr u32 kMeasure = 0xFFFFFFFFu;

    LStr(); // the empty text
    explicit LStr(const char* text) { InitCStr(text); }
    LStr(const char* bytes, u32 length) { InitBytes(bytes, length); }

    // Copies share the block.
    LStr(const LStr&) = default;
    LStr& operator=(const LStr&) = default;
    ~LStr() = default;

    // The Init functions replace the held text. Null or "" gives the shared empty block.
    void InitCStr(const char* text);
    // length kMeasure measures with strlen; null bytes or length 0 give the empty block.
    void InitBytes(const char* bytes, u32 length);
    void InitEmpty();
    // Drops this holder's text; it then holds the empty text.
    void Release() { InitEmpty(); }

    static LStr Empty();
    static LStr FromCStrWrap(const char* text) { return LStr(text); }

    const char* CStr() const { return mRep->Text(); }
    u32 Length() const { return mRep->Length(); }
    bool IsEmpty() const { return mRep->Length() == 0; }
    // The shared block; two holders of one block return the same pointer.
    const LStrRep* Rep() const { return mRep.Get(); }

    // StrEq of the two texts.
    static bool Equals(const LStr& a, const LStr& b);

    // Exchanges the texts of two holders without counting.
    void Swap(LStr& other) { mRep.Swap(other.mRep); }

private:
    static LStrRep* EmptyRep();

    LRefOf<LStrRep> mRep; // counted; never null
};
