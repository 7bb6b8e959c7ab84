#include "simulator/CVoiceAllocator.h"

#include <gtest/gtest.h>

namespace {

// One step of a scenario: a note on (velocity > 0 given) or a note off, with the expected
// answer and, when it is true, the expected change.
struct Step {
    enum Kind { kOn, kOff, kCount } kind;
    u8 key;       // or the voice count for kCount
    u8 velocity;  // note on only
    bool changed;
    CVoiceChange change;
};

void Play(CVoiceAllocator& alloc, const Step* steps, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const Step& s = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << " key " << int(s.key));
        if (s.kind == Step::kCount) {
            alloc.SetVoiceCount(s.key);
            continue;
        }
        CVoiceChange out{99, 99, 99, 99};
        const bool changed =
            s.kind == Step::kOn ? alloc.NoteOn(s.key, s.velocity, out) : alloc.NoteOff(s.key, out);
        ASSERT_EQ(changed, s.changed);
        if (changed) {
            EXPECT_EQ(out.mVoice, s.change.mVoice);
            EXPECT_EQ(out.mKey, s.change.mKey);
            EXPECT_EQ(out.mGate, s.change.mGate);
            EXPECT_EQ(out.mVelocity, s.change.mVelocity);
        } else {
            EXPECT_EQ(out.mVoice, 99) << "a refused note must not write a change";
        }
    }
}

template <size_t N>
void Play(CVoiceAllocator& alloc, const Step (&steps)[N])
{
    Play(alloc, steps, N);
}

constexpr auto On = Step::kOn;
constexpr auto Off = Step::kOff;
constexpr auto Count = Step::kCount;

}  // namespace

TEST(CVoiceAllocator, AFifthKeyWaitsAndTakesOverAReleasedVoiceWithoutANewAttack)
{
    CVoiceAllocator alloc;
    EXPECT_EQ(alloc.VoiceCount(), 4);
    const Step steps[] = {
        {On, 60, 10, true, {0, 60, 1, 10}},
        {On, 62, 20, true, {1, 62, 1, 20}},
        {On, 64, 30, true, {2, 64, 1, 30}},
        {On, 65, 40, true, {3, 65, 1, 40}},
        {On, 67, 50, false, {}},              // every voice sounds: 67 waits
        {Off, 62, 0, true, {1, 67, 1, 20}},   // voice 1 changes pitch, keeps gate and velocity
        {Off, 67, 0, true, {1, 67, 0, 20}},   // now voice 1 is released
        {Off, 62, 0, false, {}},              // 62 is no longer held
    };
    Play(alloc, steps);
}

TEST(CVoiceAllocator, TheLowestWaitingKeyIsServedFirst)
{
    CVoiceAllocator alloc;
    const Step steps[] = {
        {On, 60, 1, true, {0, 60, 1, 1}},  {On, 61, 2, true, {1, 61, 1, 2}},
        {On, 62, 3, true, {2, 62, 1, 3}},  {On, 63, 4, true, {3, 63, 1, 4}},
        {On, 90, 5, false, {}},            {On, 30, 6, false, {}},
        {On, 70, 7, false, {}},
        {Off, 61, 0, true, {1, 30, 1, 2}},  // 30 before 70 and 90, though pressed later
        {Off, 60, 0, true, {0, 70, 1, 1}},
        {Off, 63, 0, true, {3, 90, 1, 4}},
        {Off, 62, 0, true, {2, 62, 0, 3}},  // nothing waits any more
    };
    Play(alloc, steps);
}

TEST(CVoiceAllocator, HeldAndWaitingKeysRefuseASecondNoteOnAndWaitingKeysFreeNothing)
{
    CVoiceAllocator alloc;
    const Step steps[] = {
        {On, 60, 1, true, {0, 60, 1, 1}},  {On, 61, 2, true, {1, 61, 1, 2}},
        {On, 62, 3, true, {2, 62, 1, 3}},  {On, 63, 4, true, {3, 63, 1, 4}},
        {On, 60, 9, false, {}},             // already sounding
        {On, 64, 5, false, {}},             // waits
        {On, 64, 6, false, {}},             // already waiting
        {Off, 64, 0, false, {}},            // stops waiting, frees no voice
        {Off, 64, 0, false, {}},
        {On, 65, 7, false, {}},             // still no voice free
        {Off, 63, 0, true, {3, 65, 1, 4}},  // 64 no longer waits; 65 takes voice 3
    };
    Play(alloc, steps);
}

TEST(CVoiceAllocator, ReleasedVoicesAreReusedInTheOrderTheyWereFreed)
{
    CVoiceAllocator alloc;
    const Step steps[] = {
        {On, 60, 1, true, {0, 60, 1, 1}},  {On, 61, 2, true, {1, 61, 1, 2}},
        {On, 62, 3, true, {2, 62, 1, 3}},  {On, 63, 4, true, {3, 63, 1, 4}},
        {Off, 62, 0, true, {2, 62, 0, 3}}, {Off, 60, 0, true, {0, 60, 0, 1}},
        {On, 70, 8, true, {2, 70, 1, 8}},  {On, 71, 9, true, {0, 71, 1, 9}},
        {On, 72, 9, false, {}},
        // A voice released after others waits behind them, also across the ring's wrap.
        {Off, 61, 0, true, {1, 72, 1, 2}},
        {Off, 72, 0, true, {1, 72, 0, 2}}, {Off, 70, 0, true, {2, 70, 0, 8}},
        {Off, 63, 0, true, {3, 63, 0, 4}}, {Off, 71, 0, true, {0, 71, 0, 9}},
        {On, 40, 1, true, {1, 40, 1, 1}},  {On, 41, 1, true, {2, 41, 1, 1}},
        {On, 42, 1, true, {3, 42, 1, 1}},  {On, 43, 1, true, {0, 43, 1, 1}},
    };
    Play(alloc, steps);
}

TEST(CVoiceAllocator, ANewVoiceCountForgetsHeldKeys)
{
    CVoiceAllocator alloc;
    const Step steps[] = {
        {On, 60, 1, true, {0, 60, 1, 1}}, {On, 61, 2, true, {1, 61, 1, 2}},
        {Count, 4, 0, false, {}},          // the same count changes nothing
        {Off, 61, 0, true, {1, 61, 0, 2}},
        {Count, 8, 0, false, {}},
        {Off, 60, 0, false, {}},           // forgotten
        {On, 50, 1, true, {0, 50, 1, 1}}, {On, 51, 1, true, {1, 51, 1, 1}},
        {On, 52, 1, true, {2, 52, 1, 1}}, {On, 53, 1, true, {3, 53, 1, 1}},
        {On, 54, 1, true, {4, 54, 1, 1}}, {On, 55, 1, true, {5, 55, 1, 1}},
        {On, 56, 1, true, {6, 56, 1, 1}}, {On, 57, 1, true, {7, 57, 1, 1}},
        {On, 58, 1, false, {}},
        {Count, 4, 0, false, {}},          // from 8 back to 4: voices 4 to 7 stay unused
        {On, 58, 1, true, {0, 58, 1, 1}}, {On, 59, 1, true, {1, 59, 1, 1}},
        {On, 60, 1, true, {2, 60, 1, 1}}, {On, 61, 1, true, {3, 61, 1, 1}},
        {On, 62, 1, false, {}},
    };
    Play(alloc, steps);
}

TEST(CVoiceAllocator, KeysAndCountsBeyondTheTablesAreIgnored)
{
    CVoiceAllocator alloc;
    const Step steps[] = {
        {On, 128, 1, false, {}}, {On, 255, 1, false, {}},
        {Off, 128, 0, false, {}}, {Off, 254, 0, false, {}},
        {On, 127, 1, true, {0, 127, 1, 1}},  // 128 and 255 took no voice
        {Off, 127, 0, true, {0, 127, 0, 1}},
        {Count, 12, 0, false, {}},            // taken as 8
        {On, 0, 1, true, {0, 0, 1, 1}}, {On, 1, 1, true, {1, 1, 1, 1}},
        {On, 2, 1, true, {2, 2, 1, 1}}, {On, 3, 1, true, {3, 3, 1, 1}},
        {On, 4, 1, true, {4, 4, 1, 1}}, {On, 5, 1, true, {5, 5, 1, 1}},
        {On, 6, 1, true, {6, 6, 1, 1}}, {On, 7, 1, true, {7, 7, 1, 1}},
        {On, 8, 1, false, {}},
    };
    Play(alloc, steps);
    EXPECT_EQ(alloc.VoiceCount(), 8);
}
