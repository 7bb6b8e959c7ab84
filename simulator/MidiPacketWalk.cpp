#include "simulator/MidiPacketWalk.h"

namespace {

constexpr i32 kEndsList = -1;
constexpr i32 kRaw = -2;

// The data bytes that follow status byte b, or kEndsList or kRaw.
i32 DataBytesAfter(u8 b)
{
    if (b >= 0x80 && b <= 0xEF)
        return (b & 0xE0) == 0xC0 ? 1 : 2;
    switch (b) {
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
        return 0;
    case 0xF4:
    case 0xF5:
    case 0xF9:
    case 0xFD:
        return kEndsList;
    default:
        return kRaw;  // 0xF0, 0xF7 and data bytes in status position
    }
}

}  // namespace

bool WalkMidiPacket(const u8* bytes, u32 length, CMidiMessage& message, void* context,
                    CMidiMessageFn fn)
{
    if (!bytes)
        return true;
    u32 i = 0;
    while (i < length) {
        const u8 status = bytes[i];
        const i32 n = DataBytesAfter(status);
        if (n == kEndsList)
            return false;
        if (n == kRaw) {
            message.mStatus = status;
            message.mBytes = bytes + i;
            message.mLength = length - i;
            if (fn)
                fn(context, message);
            return true;
        }
        // The data bytes, up to the packet end or the next byte with the high bit set.
        u32 got = 0;
        u8 data[2] = {message.mData1, message.mData2};
        while (got < u32(n) && i + 1 + got < length && bytes[i + 1 + got] < 0x80) {
            data[got] = bytes[i + 1 + got];
            got++;
        }
        i += 1 + got;
        if (got < u32(n))
            continue;  // cut short: dropped; the walk goes on at the byte that cut it
        message.mStatus = status;
        message.mData1 = data[0];
        message.mData2 = data[1];
        message.mBytes = nullptr;
        message.mLength = 0;
        if (fn)
            fn(context, message);
    }
    return true;
}
