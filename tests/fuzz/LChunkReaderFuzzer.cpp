// Walks arbitrary bytes as nested chunks (and as a PNG chunk list); every read must stay
// inside the chunk being read and every child inside its parent.

#include "foundation/LByteStream.h"
#include "foundation/LChunkReader.h"
#include "foundation/LPngChunkReader.h"
#include "foundation/LStr.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// A read-only memory stream that traps on a read reaching past the current limit.
class LimitStream final : public LByteStream {
public:
    LimitStream(const uint8_t* data, size_t size)
        : LByteStream(kStreamReadOnly), mData(data), mSize(size)
    {
    }
    void Seek(u64 position) override { mPosition = position; }
    void Flush() override {}
    void Write(const void*, u64) override { SetError(kStreamErrNotWritable); }
    void Read(void* destination, u64& count) override
    {
        if (count > mLimit || mPosition > mLimit - count)
            __builtin_trap();
        u64 k = mPosition < mSize ? mSize - mPosition : 0;
        if (k > count)
            k = count;
        if (k)
            std::memcpy(destination, mData + mPosition, size_t(k));
        mPosition += k;
        count = k;
    }

    u64 mLimit = ~u64(0);

private:
    const uint8_t* mData;
    size_t mSize;
};

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Reads each child as its tag's low bits say and recurses into it.
void Walk(LimitStream& s, const LChunkReader& parent, int depth)
{
    s.mLimit = parent.DataEnd();
    LChunkReader child(s, parent);
    while (child.Tag() != 0) {
        Check(child.DataEnd() <= parent.DataEnd() && child.Next() <= parent.DataEnd());
        Check(child.DataEnd() <= child.Next());
        for (u32 ops = child.Tag(); ops != 0; ops >>= 2) {
            s.mLimit = child.DataEnd();
            u32 word;
            u8 byte;
            LStr text;
            switch (ops & 3) {
            case 0:
                if (depth < 16)
                    Walk(s, child, depth + 1);
                break;
            case 1: child.ReadU32(word); break;
            case 2: child.ReadU8(byte); break;
            default: child.ReadCStr(text); break;
            }
            Check(s.Position() <= child.DataEnd());
        }
        child.Skip();
        s.mLimit = parent.DataEnd();
        child.OpenSub(parent);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        LimitStream s(data, size);
        LChunkReader top(s);
        Walk(s, top, 0);
        s.mLimit = ~u64(0);
        top.Skip();
        LChunkReader second(s);
        Walk(s, second, 0);
    }
    {
        LimitStream s(data, size);
        LPngChunkReader png(s);
        for (int i = 0; i < 100000 && png.Next(); ++i) {
        }
    }
    return 0;
}
