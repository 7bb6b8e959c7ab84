#pragma once

// The firmware's LZSS format written, for tests only (the application has only the decoder,
// foundation/LLzssReader.h): a bit writer for hand-assembled streams and a greedy encoder.

#include "foundation/LTypes.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace lzsstest {

using Bytes = std::vector<u8>;

// Assembles a bit stream, most significant bit of each byte first; the last byte is padded
// with zero bits.
class BitWriter {
public:
    void Put(u32 value, u32 bits)
    {
        for (u32 i = bits; i-- > 0;) {
            if (mUsed == 0)
                mBytes.push_back(0);
            if ((value >> i) & 1)
                mBytes.back() |= u8(0x80 >> mUsed);
            mUsed = (mUsed + 1) & 7;
        }
    }
    void Literal(u8 byte)
    {
        Put(1, 1);
        Put(byte, 8);
    }
    // A match of length bytes (3 to 18) from distance bytes back.
    void Match(u32 distance, u32 length)
    {
        Put(0, 1);
        Put(distance, 13);
        Put(length - 3, 4);
    }
    void End()
    {
        Put(0, 1);
        Put(0, 13);
    }
    const Bytes& Data() const { return mBytes; }

private:
    Bytes mBytes;
    u32 mUsed = 0; // bits used in the last byte
};

// The encoder of the format, for these tests only: greedy longest match over hash chains of
// three-byte prefixes, distances 1 to 8191, lengths 3 to 18, matches may overlap.
inline Bytes Encode(const Bytes& in)
{
    BitWriter w;
    std::unordered_map<u32, std::vector<size_t>> chains;
    auto key = [&](size_t i) { return u32(in[i]) << 16 | u32(in[i + 1]) << 8 | in[i + 2]; };
    auto remember = [&](size_t i) {
        if (i + 3 <= in.size())
            chains[key(i)].push_back(i);
    };
    size_t p = 0;
    while (p < in.size()) {
        size_t best = 0, bestDistance = 0;
        if (p + 3 <= in.size()) {
            auto found = chains.find(key(p));
            if (found != chains.end()) {
                const auto& list = found->second;
                int tried = 0;
                for (size_t k = list.size(); k-- > 0 && tried < 64; ++tried) {
                    size_t q = list[k];
                    if (p - q > 8191)
                        break;
                    size_t n = 0;
                    while (n < 18 && p + n < in.size() && in[q + n] == in[p + n])
                        ++n;
                    if (n > best) {
                        best = n;
                        bestDistance = p - q;
                    }
                }
            }
        }
        if (best >= 3) {
            w.Match(u32(bestDistance), u32(best));
            for (size_t i = 0; i < best; ++i)
                remember(p + i);
            p += best;
        } else {
            w.Literal(in[p]);
            remember(p);
            ++p;
        }
    }
    w.End();
    return w.Data();
}

} // namespace lzsstest
