#include "foundation/LStr.h"

#include "foundation/StrHelpers.h"

#include <cstring>
#include <new>

LStrRep* LStrRep::Make(const char* bytes, u32 length)
{
    void* block = ::operator new(sizeof(LStrRep) + size_t(length) + 1, std::nothrow);
    if (!block)
        return nullptr;
    LStrRep* rep = new (block) LStrRep(length);
    char* text = reinterpret_cast<char*>(block) + sizeof(LStrRep);
    if (length)
        std::memcpy(text, bytes, length);
    text[length] = 0;
    return rep;
}

void LStrRep::operator delete(void* block)
{
    ::operator delete(block);
}

LStrRep* LStr::EmptyRep()
{
    // Static storage, never destroyed, and held once by a holder that is never destroyed
    // either, so its count cannot reach 0 even while holders are destroyed at exit.
    alignas(LStrRep) static unsigned char storage[sizeof(LStrRep) + 1]; // the byte after is the NUL
    alignas(LRef) static unsigned char holdStorage[sizeof(LRef)];
    static LStrRep* const rep = [] {
        LStrRep* empty = new (storage) LStrRep(0);
        new (holdStorage) LRef(empty);
        return empty;
    }();
    return rep;
}

LStr::LStr()
    : mRep(EmptyRep())
{
}

void LStr::InitCStr(const char* text)
{
    InitBytes(text, kMeasure);
}

void LStr::InitBytes(const char* bytes, u32 length)
{
    if (bytes && length == kMeasure)
        length = u32(std::strlen(bytes));
    LStrRep* rep = bytes && length ? LStrRep::Make(bytes, length) : nullptr;
    // Out of memory gives the empty text: a string construction has no failure result.
    mRep.Assign(rep ? rep : EmptyRep());
}

void LStr::InitEmpty()
{
    mRep.Assign(EmptyRep());
}

LStr LStr::Empty()
{
    return LStr();
}

bool LStr::Equals(const LStr& a, const LStr& b)
{
    return a.Rep() == b.Rep() || StrEq(a.CStr(), b.CStr());
}
