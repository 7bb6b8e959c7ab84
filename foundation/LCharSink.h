#pragma once

// Text sink over a caller's fixed buffer: text beyond the buffer is cut and sets the error
// flag. Never allocates. The buffer always holds a NUL-terminated text.

#include "foundation/LTextSink.h"
#include "foundation/LTypes.h"

class LCharSink final : public LTextSink {
public:
    // capacity counts the NUL; a capacity of 0 (or a null buffer) keeps no text at all.
    LCharSink(char* buffer, u32 capacity); // buffer not owned

    const char* CStr() const override;
    void Clear() override;
    void Reset() override;
    void Append(const char* bytes, u32 n) override;

    u32 Capacity() const { return mCapacity; }

private:
    u32 mCapacity;
    char* mBuffer; // not owned
};
