// The MIDI input queue: the 64-message ring between the MIDI read thread and the main thread,
// the choice of the source, and Open without a MIDI client.

#include "simulator/CMidiClient.h"
#include "simulator/CMidiInQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

CMidiMessage Msg(u8 status, u8 d1, u8 d2)
{
    CMidiMessage m;
    m.mStatus = status;
    m.mData1 = d1;
    m.mData2 = d2;
    return m;
}

void CountWake(void* count)
{
    ++*static_cast<int*>(count);
}

// One scenario: cycles push-pop pairs move both indexes first (to put the ring near the 2^16
// wrap of its indexes), then pushes messages 0, 1, 2 ... and pops pops of them.
struct RingCase {
    const char* name;
    u32 cycles;
    u32 pushes;
    u32 pops;
    u32 accepted;  // pushes the ring kept (each one woke once)
    u32 popped;    // the first popped messages are 0 .. popped - 1
};

const RingCase kRingCases[] = {
    {"empty", 0, 0, 1, 0, 0},
    {"one message in, one out", 0, 1, 2, 1, 1},
    {"64 messages fill the ring", 0, 64, 64, 64, 64},
    {"the 65th message is dropped", 0, 65, 70, 64, 64},
    {"far beyond full only the first 64 stay", 0, 200, 200, 64, 64},
    {"indexes just before the wrap", 65535 - 10, 64, 64, 64, 64},
    {"full across the wrap, then dropped", 65536 - 32, 66, 70, 64, 64},
    {"many wraps", 3 * 65536 + 7, 65, 65, 64, 64},
};

}  // namespace

TEST(CMidiInQueue, RingKeepsSixtyFourMessagesInOrderAndDropsTheRest)
{
    for (const RingCase& c : kRingCases) {
        SCOPED_TRACE(c.name);
        CMidiInQueue queue(nullptr);
        CMidiShortMessage out;
        for (u32 i = 0; i < c.cycles; i++) {
            queue.Push(Msg(0xB0, 1, 2));
            ASSERT_TRUE(queue.Pop(out));
        }
        int wakes = 0;
        ASSERT_FALSE(queue.Open(&wakes, &CountWake));  // no client: only the callback is kept
        for (u32 i = 0; i < c.pushes; i++)
            queue.Push(Msg(0x90, u8(i & 0x7F), u8(i >> 7)));
        EXPECT_EQ(wakes, int(c.accepted));
        u32 popped = 0;
        for (u32 i = 0; i < c.pops; i++) {
            if (!queue.Pop(out))
                break;
            EXPECT_EQ(out.mStatus, 0x90);
            EXPECT_EQ(u32(out.mData1) | u32(out.mData2) << 7, popped) << "message out of order";
            popped++;
        }
        EXPECT_EQ(popped, c.popped);
        EXPECT_FALSE(queue.Pop(out));
    }
}

TEST(CMidiInQueue, RingFreedByPopsTakesMessagesAgain)
{
    CMidiInQueue queue(nullptr);
    CMidiShortMessage out;
    for (u32 i = 0; i < 64; i++)
        queue.Push(Msg(0x80, u8(i), 0));
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out.mData1, 0);
    queue.Push(Msg(0x80, 64, 0));
    queue.Push(Msg(0x80, 65, 0));  // full again: dropped
    for (u8 expected = 1; expected <= 64; expected++) {
        ASSERT_TRUE(queue.Pop(out));
        EXPECT_EQ(out.mData1, expected);
    }
    EXPECT_FALSE(queue.Pop(out));
}

TEST(CMidiInQueue, ProducerAndConsumerThreadsLoseNothingButOverflowAndNeverReorder)
{
    // Every message carries a sequence number in status and data 1 and a check value in
    // data 2; the consumer must see each at most once, in increasing order, never torn.
    constexpr u32 kMessages = 1u << 15;  // 8 bits in status, 7 in data 1
    CMidiInQueue queue(nullptr);
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (u32 i = 0; i < kMessages; i++) {
            const u8 hi = u8(i >> 7), lo = u8(i & 0x7F);
            queue.Push(Msg(hi, lo, u8((hi * 31 + lo) & 0xFF)));
            if (i % 97 == 0)
                std::this_thread::yield();
        }
        done = true;
    });
    u32 received = 0;
    i64 last = -1;
    CMidiShortMessage out;
    bool ok = true;
    for (;;) {
        const bool finished = done.load();
        while (queue.Pop(out)) {
            const u32 seq = u32(out.mStatus) << 7 | out.mData1;
            if (out.mData2 != u8((out.mStatus * 31 + out.mData1) & 0xFF) || i64(seq) <= last)
                ok = false;
            last = seq;
            received++;
        }
        if (finished)
            break;
    }
    producer.join();
    EXPECT_TRUE(ok) << "a message came out torn, twice or out of order";
    EXPECT_GT(received, 0u);
    EXPECT_LE(received, kMessages);
}

TEST(CMidiInQueue, ChoosesTheOnlySourceOrTheLastWhenNoneIsPreferred)
{
    const char* one[] = {"Keys A"};
    const char* three[] = {"Keys A", "Pads B", "Keys C"};
    struct Choice {
        const char* name;
        const char* preferred;
        const char* const* names;
        u32 count;
        const char* expected;  // null: nothing to connect to
    } const cases[] = {
        {"the only source whatever the preference", "Pads B", one, 1, "Keys A"},
        {"the only source for an empty preference", "", one, 1, "Keys A"},
        {"the preferred one among several", "Pads B", three, 3, "Pads B"},
        {"the last one when nothing is preferred", "", three, 3, "Keys C"},
        {"the last one for a null preference", nullptr, three, 3, "Keys C"},
        {"a preferred source that is not there is still asked for", "Gone", three, 3, "Gone"},
        {"nothing at all", "", nullptr, 0, nullptr},
        {"a preference without sources", "Keys A", nullptr, 0, "Keys A"},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(c.name);
        const char* got = CMidiInQueue::ChooseSource(c.preferred, c.names, c.count);
        if (!c.expected)
            EXPECT_EQ(got, nullptr);
        else
            EXPECT_STREQ(got, c.expected);
    }
}

TEST(CMidiInQueue, OpenWithoutMidiClientFailsAndLeavesNoPort)
{
    ASSERT_EQ(gMidiClient, nullptr);
    CMidiInQueue queue(nullptr);
    queue.SetSourceName("Keys A");
    EXPECT_FALSE(queue.Open(nullptr, nullptr));
    EXPECT_FALSE(queue.IsOpen());
    EXPECT_EQ(queue.Port(), nullptr);
    queue.Close();  // nothing to close
    EXPECT_STREQ(queue.GetSourceName(), "Keys A");
}
