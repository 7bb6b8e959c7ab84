// The MIDI packet walker: which messages a packet gives, and that no message takes a byte it
// does not own (a byte past the packet end, or a status byte as data).

#include "simulator/MidiPacketWalk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// What the walker handed on: the three bytes, and for a raw message the bytes it points at.
struct Got {
    u8 status, data1, data2;
    std::vector<u8> raw;  // empty for ordinary messages
    bool operator==(const Got&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Got& g)
{
    char text[32];
    std::snprintf(text, sizeof text, "{%02X %02X %02X", g.status, g.data1, g.data2);
    os << text;
    for (u8 b : g.raw) {
        std::snprintf(text, sizeof text, " raw %02X", b);
        os << text;
    }
    return os << "}";
}

struct Recorder {
    std::vector<Got> got;
    static void On(void* self, const CMidiMessage& m)
    {
        Got g{m.mStatus, m.mData1, m.mData2, {}};
        if (m.mBytes)
            g.raw.assign(m.mBytes, m.mBytes + m.mLength);
        static_cast<Recorder*>(self)->got.push_back(g);
    }
};

struct Case {
    const char* name;
    std::vector<u8> packet;
    std::vector<Got> expected;
    bool listGoesOn;
};

// Expected messages follow the status byte table of MIDI 1.0; data bytes a
// message does not set keep the previous message's values (0 at the start of a list).
const Case kCases[] = {
    {"empty packet", {}, {}, true},
    {"note on then note off", {0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00},
     {{0x90, 0x3C, 0x64, {}}, {0x80, 0x3C, 0x00, {}}}, true},
    {"a clock byte between two notes is a message of its own",
     {0x90, 0x3C, 0x64, 0xF8, 0x80, 0x3C, 0x00},
     {{0x90, 0x3C, 0x64, {}}, {0xF8, 0x3C, 0x64, {}}, {0x80, 0x3C, 0x00, {}}}, true},
    {"program change takes one data byte", {0xC0, 0x05}, {{0xC0, 0x05, 0x00, {}}}, true},
    {"channel pressure keeps the second data byte of the message before",
     {0x91, 0x40, 0x7F, 0xD3, 0x22}, {{0x91, 0x40, 0x7F, {}}, {0xD3, 0x22, 0x7F, {}}}, true},
    {"system common messages", {0xF1, 0x11, 0xF2, 0x01, 0x02, 0xF3, 0x05, 0xF6},
     {{0xF1, 0x11, 0x00, {}}, {0xF2, 0x01, 0x02, {}}, {0xF3, 0x05, 0x02, {}},
      {0xF6, 0x05, 0x02, {}}}, true},
    {"real-time bytes", {0xFA, 0xFB, 0xFC, 0xFE, 0xFF},
     {{0xFA, 0, 0, {}}, {0xFB, 0, 0, {}}, {0xFC, 0, 0, {}}, {0xFE, 0, 0, {}}, {0xFF, 0, 0, {}}},
     true},
    {"F4 ends the list after what came before", {0x90, 0x3C, 0x64, 0xF4, 0x80, 0x3C, 0x00},
     {{0x90, 0x3C, 0x64, {}}}, false},
    {"F5 ends the list", {0xF5, 0x90, 0x3C, 0x64}, {}, false},
    {"F9 ends the list", {0xF9}, {}, false},
    {"FD ends the list", {0xC0, 0x01, 0xFD, 0xC0, 0x02}, {{0xC0, 0x01, 0x00, {}}}, false},
    {"system exclusive is raw up to the packet end and ends the packet",
     {0xF0, 0x7E, 0x7F, 0xF7, 0x90, 0x3C, 0x64},
     {{0xF0, 0, 0, {0xF0, 0x7E, 0x7F, 0xF7, 0x90, 0x3C, 0x64}}}, true},
    {"a raw message after a note points only into the packet's rest",
     {0x90, 0x3C, 0x64, 0xF7, 0x01},
     {{0x90, 0x3C, 0x64, {}}, {0xF7, 0x3C, 0x64, {0xF7, 0x01}}}, true},
    {"a data byte in status position is raw", {0x3C, 0x64},
     {{0x3C, 0, 0, {0x3C, 0x64}}}, true},
    // Cut short by the packet end: dropped, nothing read past the end.
    {"a lone note-on status is dropped", {0x90}, {}, true},
    {"a note on without velocity is dropped", {0x90, 0x3C}, {}, true},
    {"a program change without data is dropped", {0x80, 0x3C, 0x00, 0xC0},
     {{0x80, 0x3C, 0x00, {}}}, true},
    {"F2 with one data byte is dropped", {0xF2, 0x01}, {}, true},
    // Interrupted by the next status byte: dropped, the walk goes on from that byte.
    {"a note on cut by a note off", {0x90, 0x3C, 0x80, 0x3C, 0x00},
     {{0x80, 0x3C, 0x00, {}}}, true},
    {"a note on cut by a clock byte", {0x90, 0x3C, 0xF8, 0x64},
     {{0xF8, 0, 0, {}}, {0x64, 0, 0, {0x64}}}, true},
    {"a status byte where the first data byte belongs", {0x90, 0x91, 0x3C, 0x64},
     {{0x91, 0x3C, 0x64, {}}}, true},
    {"a cut message leaves the kept data bytes alone", {0x90, 0x3C, 0x64, 0xE0, 0x11, 0xC0, 0x05},
     {{0x90, 0x3C, 0x64, {}}, {0xC0, 0x05, 0x64, {}}}, true},
    {"an undefined status cuts a message and ends the list", {0x90, 0x3C, 0xF9, 0x64}, {}, false},
};

}  // namespace

TEST(MidiPacketWalk, SplitsPacketsIntoCompleteMessagesOnly)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The packet sits in a block of its exact size, so that a read past its end is a fault
        // the address sanitizer reports.
        std::vector<u8> exact(c.packet);
        exact.shrink_to_fit();
        Recorder r;
        CMidiMessage message;
        const bool goesOn =
            WalkMidiPacket(exact.empty() ? nullptr : exact.data(), u32(exact.size()), message, &r,
                           &Recorder::On);
        EXPECT_EQ(goesOn, c.listGoesOn);
        EXPECT_EQ(r.got, c.expected);
    }
}

TEST(MidiPacketWalk, DataBytesCarryOverFromPacketToPacketOfOneList)
{
    Recorder r;
    CMidiMessage message;
    const u8 first[] = {0x90, 0x3C, 0x64};
    const u8 second[] = {0xC0, 0x05};
    ASSERT_TRUE(WalkMidiPacket(first, sizeof first, message, &r, &Recorder::On));
    ASSERT_TRUE(WalkMidiPacket(second, sizeof second, message, &r, &Recorder::On));
    const std::vector<Got> expected = {{0x90, 0x3C, 0x64, {}}, {0xC0, 0x05, 0x64, {}}};
    EXPECT_EQ(r.got, expected);
}

TEST(MidiPacketWalk, DataBytesOfOrdinaryMessagesAreBelow128)
{
    // Every packet of up to three bytes from a small alphabet of status and data bytes.
    const u8 alphabet[] = {0x00, 0x3C, 0x7F, 0x80, 0x90, 0xC0, 0xF0, 0xF2, 0xF7, 0xF8, 0xFF};
    const u32 n = sizeof alphabet;
    for (u32 len = 1; len <= 3; len++) {
        u32 combos = 1;
        for (u32 i = 0; i < len; i++)
            combos *= n;
        for (u32 k = 0; k < combos; k++) {
            std::vector<u8> packet;
            for (u32 i = 0, v = k; i < len; i++, v /= n)
                packet.push_back(alphabet[v % n]);
            packet.shrink_to_fit();
            Recorder r;
            CMidiMessage message;
            WalkMidiPacket(packet.data(), len, message, &r, &Recorder::On);
            for (const Got& g : r.got) {
                if (!g.raw.empty())
                    continue;
                EXPECT_GE(g.status, 0x80);
                EXPECT_LT(g.data1, 0x80);
                EXPECT_LT(g.data2, 0x80);
            }
        }
    }
}
