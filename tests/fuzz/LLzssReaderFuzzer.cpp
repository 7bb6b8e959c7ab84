// Decodes arbitrary bytes as the LZSS bit stream. The first byte chooses how many bytes at
// the end are a trailer outside the compressed data and how the output is read. The decoder
// must never read the trailer, and reading in pieces must give what one ReadAll gives.

#include "FuzzSupport.h"

#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"
#include "foundation/LLzssReader.h"
#include "foundation/LStrBuilder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using fuzzsupport::Check;
using fuzzsupport::MemStream;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const u32 trailer = data[0] & 15;
    const u32 piece = 1 + (data[0] >> 4) * 37; // 1 to 556 bytes per read
    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1;
    const u64 start = bodySize > 0 ? body[0] % 4 : 0; // some leading bytes to skip
    const u64 end = bodySize > trailer ? bodySize - trailer : 0;
    if (start > end)
        return 0;

    // All of it at once.
    LByteBuf whole;
    {
        MemStream in(body, bodySize, end);
        in.Seek(start);
        LLzssReader r(in, start, end);
        LBufStream out;
        out.InitOnHandle(whole);
        r.ReadAll(out);
        Check(!out.HasError());
        Check(r.IsEnded());
        u8 byte;
        Check(r.Read(&byte, 1) == 0 && r.ReadByte() == 0);
    }
    // A token gives at most one byte per bit it takes (18 bits for 18 bytes at best).
    Check(whole.Size() <= (end - start) * 8);

    // In pieces, then by bytes and texts, from a fresh reader each time.
    std::vector<u8> pieces(whole.Size() + piece);
    {
        MemStream in(body, bodySize, end);
        in.Seek(start);
        LLzssReader r(in, start, end);
        size_t got = 0;
        for (;;) {
            u32 n = r.Read(pieces.data() + got, piece);
            got += n;
            Check(got <= whole.Size());
            if (n < piece)
                break;
        }
        Check(got == whole.Size());
        Check(got == 0 || std::memcmp(pieces.data(), whole.Data(), got) == 0);
    }
    {
        MemStream in(body, bodySize, end);
        in.Seek(start);
        LLzssReader r(in, start, end);
        size_t at = 0;
        while (at < whole.Size()) {
            if (whole.Data()[at] == 0) {
                Check(r.ReadByte() == 0 && r.LastByte() == 0);
                ++at;
                continue;
            }
            LStrBuilder text;
            r.ReadCStr(text);
            Check(text.Length() > 0 && at + text.Length() <= whole.Size());
            Check(std::memcmp(text.CStr(), whole.Data() + at, text.Length()) == 0);
            at += text.Length() + 1; // ReadCStr consumed the zero byte after the text
        }
        Check(r.ReadByte() == 0);
        r.Rewind();
        Check(in.Position() == start && !r.IsEnded());
    }
    return 0;
}
