// Walks arbitrary bytes as nested chunks (and as a PNG chunk list); every read must stay
// inside the chunk being read and every child inside its parent.

#include "FuzzSupport.h"

#include "foundation/LChunkReader.h"
#include "foundation/LPngChunkReader.h"
#include "foundation/LStr.h"

#include <cstddef>
#include <cstdint>

namespace {

using fuzzsupport::Check;
using fuzzsupport::MemStream;

// Reads each child as its tag's low bits say and recurses into it.
void Walk(MemStream& s, const LChunkReader& parent, int depth)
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
        MemStream s(data, size);
        LChunkReader top(s);
        Walk(s, top, 0);
        s.mLimit = ~u64(0);
        top.Skip();
        LChunkReader second(s);
        Walk(s, second, 0);
    }
    {
        MemStream s(data, size);
        LPngChunkReader png(s);
        for (int i = 0; i < 100000 && png.Next(); ++i) {
        }
    }
    return 0;
}
