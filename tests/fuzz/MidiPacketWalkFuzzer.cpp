// Walks arbitrary bytes as a MIDI packet list. The first byte gives the packet length (1 to
// 256); each packet sits in a block of its own exact size, so that a read past its end is
// reported. Every ordinary message must start with a status byte and carry data bytes below
// 128; a raw message must point into its packet and reach exactly to its end.

#include "simulator/MidiPacketWalk.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

struct Packet {
    const u8* begin;
    u32 length;
    u32 messages = 0;
    bool rawSeen = false;
};

void OnMessage(void* context, const CMidiMessage& m)
{
    auto* p = static_cast<Packet*>(context);
    Check(!p->rawSeen);  // a raw message ends its packet
    p->messages++;
    if (m.mBytes) {
        Check(m.mBytes >= p->begin && m.mBytes < p->begin + p->length);
        Check(m.mBytes + m.mLength == p->begin + p->length);
        Check(m.mBytes[0] == m.mStatus);
        p->rawSeen = true;
        return;
    }
    Check(m.mLength == 0);
    Check(m.mStatus >= 0x80 && m.mStatus != 0xF0 && m.mStatus != 0xF7);
    Check(m.mData1 < 0x80 && m.mData2 < 0x80);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t piece = size_t(data[0]) + 1;
    CMidiMessage message;
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        std::vector<u8> block(data + at, data + at + n);
        block.shrink_to_fit();
        Packet p{block.data(), u32(n)};
        const bool goesOn = WalkMidiPacket(block.data(), u32(n), message, &p, &OnMessage);
        // No packet gives more messages than it has bytes.
        Check(p.messages <= n);
        if (!goesOn)
            break;
    }
    return 0;
}
