/*
 * Pins the time base, the rounding and the choice of part ids. The first tests call the clock
 * functions with fixed times, so their results don't depend on when they run. The fixture tests
 * then fill a set with parts, because an id counts as free only if no part in that set holds it.
 */
#include "document/PartIdClock.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"

#include "SetTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Absolute time counts from 2001-01-01 00:00:00 UTC, Unix time 978307200.
constexpr f64 kUnixOfAbsZero = 978307200.0;

TEST(PartIdClockTest, EpochIsTheThirdOfJuly2022)
{
    EXPECT_EQ(PartIdEpoch() + kUnixOfAbsZero, 1656806400.0);
}

TEST(PartIdClockTest, CountsWholeSecondsRoundedToTheNearest)
{
    const f64 epoch = PartIdEpoch();
    EXPECT_EQ(PartIdSecondsAt(epoch), 0);
    EXPECT_EQ(PartIdSecondsAt(epoch + 0.4), 0);
    EXPECT_EQ(PartIdSecondsAt(epoch + 1.5), 2);
    EXPECT_EQ(PartIdSecondsAt(epoch + 86400.0), 86400);
    // Halves round away from zero: -2.5 gives -3, where truncation or rounding halves to even
    // would give -2.
    EXPECT_EQ(PartIdSecondsAt(epoch - 2.5), -3);
}

class PartIdTest : public settest::SetFixture {};

TEST_F(PartIdTest, AFreeIdSkipsZeroAndTheIdsOfTheSet)
{
    CRecord* part = NewPartRecord(mSet, kPartTypeADD0);
    SetU32Field(part, nullptr, kPartId, 1, false);
    InsertListRecord(mSet, nullptr, kSetParts, 0, part);
    part = NewPartRecord(mSet, kPartTypeADD0);
    SetU32Field(part, nullptr, kPartId, 2, false);
    InsertListRecord(mSet, nullptr, kSetParts, 1, part);

    EXPECT_EQ(NextFreePartId(mSet, 0), 3u); // the clock at 0 means 1, then past the set's ids
    EXPECT_EQ(NextFreePartId(mSet, 2), 3u);
    // A free candidate is returned as it is, although the lower id 3 is free too.
    EXPECT_EQ(NextFreePartId(mSet, 7), 7u);
}

TEST_F(PartIdTest, PartsMadeOneAfterTheOtherGetDistinctIds)
{
    // These parts can all be made within one clock second, so the time alone could not keep their
    // ids apart.
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(NewPartAt(mSet, nullptr, kPartTypeVCO0, 0, 0), 0);
    u32 a = GetU32Field(Part(0), kPartId);
    u32 b = GetU32Field(Part(1), kPartId);
    u32 c = GetU32Field(Part(2), kPartId);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(c, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
}

} // namespace
