#pragma once

// Builds a text: short texts (under 64 bytes) live in a buffer inside the builder, longer ones
// in a heap block that only grows (each time to twice the size needed) and is kept for reuse
// by Clear. An allocation failure sets the error flag and appends nothing; the text stays
// NUL-terminated. Made on the stack of the function that uses it; not shared between threads.
// Append's bytes must not point into the builder's own text.
//
// To make a string: LStr(builder.CStr()), which copies the text.

#include "foundation/LByteBuf.h"
#include "foundation/LTextSink.h"
#include "foundation/LTypes.h"

class LStrBuilder final : public LTextSink {
public:
    static constexpr u32 kInlineSize = 64;

    LStrBuilder();
    ~LStrBuilder() override;

    const char* CStr() const override;
    void Clear() override;
    void Reset() override;
    void Append(const char* bytes, u32 n) override;

    void AppendChar(char c)
    {
        if (mLength + 1 < kInlineSize) {
            mInline[mLength++] = c;
            mInline[mLength] = 0;
        } else {
            Append(&c, 1);
        }
    }

    // Bytes of the heap block (0 when there is none).
    u32 HeapCapacity() const { return mHeap.Size(); }
    // Whether the text is in the inline buffer.
    bool IsInline() const { return mLength < kInlineSize; }

private:
    LByteBuf mHeap;           // the text when mLength >= kInlineSize
    char mInline[kInlineSize]; // the text when mLength < kInlineSize
};
