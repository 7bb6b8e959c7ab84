// The MIDI drain: which queued messages become notes.

#include "simulator/CMidiInQueue.h"
#include "simulator/MidiInDrain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One call that a Player received. The defaulted comparison lets a test compare whole vectors, so
// the order and number of calls count as well as their values.
struct Note {
    bool on;
    u8 key;
    u8 velocity;  // 0 for note off
    bool operator==(const Note&) const = default;
};

// Used in failure messages. The casts print key and velocity as numbers, since a stream shows a
// byte as a character.
std::ostream& operator<<(std::ostream& os, const Note& n)
{
    return os << (n.on ? "on " : "off ") << int(n.key) << " " << int(n.velocity);
}

struct Player {
    std::vector<Note> notes;
    static void On(void* self, u8 key, u8 velocity)
    {
        static_cast<Player*>(self)->notes.push_back({true, key, velocity});
    }
    // The off function gets no velocity, so 0 is stored: {0x80, 60, 64} is expected as {false, 60,
    // 0}.
    static void Off(void* self, u8 key)
    {
        static_cast<Player*>(self)->notes.push_back({false, key, 0});
    }
};

struct Case {
    const char* name;
    CMidiShortMessage message;
    std::vector<Note> expected;
};

// The low half of a channel status is the channel, counted from 0: 0x90 is note on for channel 1,
// 0x91 for channel 2. An empty expected list means that the message plays nothing. The clock and
// system exclusive rows carry 60 and 100, a valid key and velocity, so that the status alone must
// rule them out.
const Case kCases[] = {
    {"note on, channel 1", {0x90, 60, 100}, {{true, 60, 100}}},
    {"note on with velocity 0 is a note off", {0x90, 60, 0}, {{false, 60, 0}}},
    {"note off, channel 1", {0x80, 60, 64}, {{false, 60, 0}}},
    {"note off with velocity 0", {0x80, 0, 0}, {{false, 0, 0}}},
    {"highest key", {0x90, 127, 1}, {{true, 127, 1}}},
    {"note on, channel 2", {0x91, 60, 100}, {}},
    {"note off, channel 2", {0x81, 60, 0}, {}},
    {"note on, channel 16", {0x9F, 60, 100}, {}},
    {"control change", {0xB0, 7, 100}, {}},
    {"program change", {0xC0, 5, 0}, {}},
    {"clock", {0xF8, 60, 100}, {}},
    {"system exclusive start", {0xF0, 60, 100}, {}},
    {"a key above 127 is ignored in note on", {0x90, 0xBC, 100}, {}},
    {"a key above 127 is ignored in note off", {0x80, 0xFF, 0}, {}},
    {"a key above 127 is ignored in note on with velocity 0", {0x90, 0x80, 0}, {}},
};

CMidiMessage Msg(const CMidiShortMessage& s)
{
    CMidiMessage m;
    m.mStatus = s.mStatus;
    m.mData1 = s.mData1;
    m.mData2 = s.mData2;
    return m;
}

}  // namespace

TEST(DrainMidiIn, PlaysOnlyChannelOneNoteOnAndNoteOff)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CMidiInQueue queue(nullptr);
        Player player;
        queue.Push(Msg(c.message));
        // The result counts messages taken from the queue, not notes played, so it is 1 for the
        // ignored cases too.
        EXPECT_EQ(DrainMidiIn(queue, {&player, &Player::On, &Player::Off}), 1u);
        EXPECT_EQ(player.notes, c.expected);
    }
}

TEST(DrainMidiIn, EmptiesTheQueueInOrder)
{
    CMidiInQueue queue(nullptr);
    const CMidiShortMessage sent[] = {
        {0x90, 60, 100}, {0x91, 61, 100}, {0x90, 64, 90}, {0x90, 60, 0}, {0x80, 64, 0},
    };
    for (const CMidiShortMessage& s : sent)
        queue.Push(Msg(s));
    Player player;
    EXPECT_EQ(DrainMidiIn(queue, {&player, &Player::On, &Player::Off}), 5u);
    // Five messages give four notes: the channel 2 message is taken without a trace, and {0x90,
    // 60, 0} arrives as a note off.
    const std::vector<Note> expected = {
        {true, 60, 100}, {true, 64, 90}, {false, 60, 0}, {false, 64, 0}};
    EXPECT_EQ(player.notes, expected);
    EXPECT_EQ(DrainMidiIn(queue, {&player, &Player::On, &Player::Off}), 0u);
    EXPECT_EQ(player.notes.size(), expected.size());
}

TEST(DrainMidiIn, TargetWithoutFunctionsDropsTheNotesButEmptiesTheQueue)
{
    CMidiInQueue queue(nullptr);
    queue.Push(Msg({0x90, 60, 100}));
    queue.Push(Msg({0x80, 60, 0}));
    // An empty target has null function pointers, yet both messages must still be taken and
    // counted.
    EXPECT_EQ(DrainMidiIn(queue, {}), 2u);
    CMidiShortMessage out;
    EXPECT_FALSE(queue.Pop(out));
}
