// The simulator's run-time state records: pins of the IO units, function-switch rows found by
// their key, and the device's MIDI channel. Empty trees read off and ignore writes; filled
// ones send their changes to the holder's listeners without marking it.

#include "PrefTestSupport.h"

#include "document/CFncsRecords.h"
#include "document/CPhysRecords.h"
#include "document/CPrfsRecord.h"
#include "document/Params.h"
#include "document/RunStateRecords.h"

#include <gtest/gtest.h>

using namespace chunktest;
using namespace preftest;

namespace {

// Checks the pin, function-switch and MIDI channel accessors on small trees built by hand. Unit
// and Row make loose records, which the tests append to a root before reading and writing through
// the accessors. Listeners are attached after the trees are filled, so their logs hold just the
// notices of the writes under test. Addresses that do not exist must leave the data alone and
// raise no notice.
class RunStateRecordsTest : public ChunkFixture {};

CRecord* Unit(std::vector<u8> ins, std::vector<u8> outs)
{
    CRecord* unit = New(kFamilyYTVX, kKindPHUN);
    SetU8s(unit, kPhysUnitDigitalIns, ins);
    SetU8s(unit, kPhysUnitDigitalOuts, outs);
    return unit;
}

CRecord* Row(u32 key, std::vector<u8> ins, std::vector<u8> outs)
{
    CRecord* row = New(kFamilyYTVX, kKindFNUG);
    SetU32Field(row, nullptr, kFncsUnitKey, key, false);
    SetU8s(row, kFncsUnitInputs, ins);
    SetU8s(row, kFncsUnitOutputs, outs);
    return row;
}

TEST_F(RunStateRecordsTest, EmptyTreesReadOffAndIgnoreWrites)
{
    rectest::Holder phys(NewPhysRecord());
    rectest::Holder fncs(NewFncsRecord());
    rectest::NoticeLog physLog(&phys);
    rectest::NoticeLog fncsLog(&fncs);
    EXPECT_FALSE(GetPhysInPin(phys.Root(), 0, 0));
    SetPhysOutPin(phys.Root(), 0, 0, 1);
    // Starts at a value the getter would not produce, so the check below shows that a failed
    // lookup leaves the caller's variable untouched.
    u8 state = 7;
    EXPECT_FALSE(GetFnugOutput(fncs.Root(), 0, 0, &state));
    EXPECT_EQ(state, 7);
    SetFnugInput(fncs.Root(), 0, 0, 1);
    EXPECT_TRUE(physLog.mNotices.empty());
    EXPECT_TRUE(fncsLog.mNotices.empty());
    // Records of other classes are no trees of pins.
    EXPECT_FALSE(GetPhysInPin(fncs.Root(), 0, 0));
    EXPECT_FALSE(GetFnugOutput(phys.Root(), 0, 0, &state));
}

TEST_F(RunStateRecordsTest, PinsAreAddressedByUnitAndPin)
{
    rectest::Holder phys(NewPhysRecord());
    Append(phys.Root(), kPhysUnits, Unit({0, 1, 2}, {0, 0}));
    Append(phys.Root(), kPhysUnits, Unit({1}, {0}));
    // Cleared after the tree is built, so that the check at the end speaks about the pin writes
    // alone.
    phys.SetModified(false);
    const struct {
        u32 unit, pin;
        // A stored 2 reads as on, like a 1. Pin 3 lies past the three inputs of unit 0, and unit 2
        // does not exist; both read as off.
        bool on;
    } reads[] = {{0, 0, false}, {0, 1, true}, {0, 2, true},
                 {0, 3, false}, {1, 0, true}, {2, 0, false}};
    for (const auto& r : reads)
        EXPECT_EQ(GetPhysInPin(phys.Root(), r.unit, r.pin), r.on) << r.unit << "/" << r.pin;

    rectest::NoticeLog log(&phys);
    SetPhysOutPin(phys.Root(), 0, 1, 1);
    SetPhysOutPin(phys.Root(), 0, 1, 1); // unchanged: no notice
    SetPhysOutPin(phys.Root(), 0, 2, 1); // no such pin
    SetPhysOutPin(phys.Root(), 5, 0, 1); // no such unit
    CRecord* unit0 = GetListItem(phys.Root(), kPhysUnits, 0);
    // Four writes, one notice: the repeated value and the two bad addresses are silent. In the
    // notice, the item is the pin, 1, and the list index is the unit's, 0.
    ASSERT_EQ(log.mNotices.size(), 1u);
    EXPECT_EQ(log.mNotices[0], (rectest::Notice{CRecordChange::kFieldChanged, unit0,
                                                kPhysUnitDigitalOuts, 1, 0}));
    EXPECT_EQ(static_cast<const u8*>(GetArrayData(unit0, kPhysUnitDigitalOuts))[1], 1);
    EXPECT_FALSE(phys.IsModified()); // run-time state is never a change of a document
}

TEST_F(RunStateRecordsTest, FunctionSwitchRowsAreFoundByTheirKey)
{
    rectest::Holder fncs(NewFncsRecord());
    Append(fncs.Root(), kFncsUnits, Row(3, {0}, {1}));
    Append(fncs.Root(), kFncsUnits, Row(7, {0, 0}, {0, 2}));
    Append(fncs.Root(), kFncsUnits, Row(9, {0}, {}));
    Append(fncs.Root(), kFncsUnits, Row(12, {0, 0, 0}, {1, 1, 1}));
    const struct {
        u32 key, index;
        bool found;
        // Any nonzero output gives 1, as with the 2 stored for key 7. An index past the outputs
        // still counts as found and gives 0, also for key 9 with no outputs. For the absent keys 4
        // and 13 the result is false and the 99 stays.
        u8 state;
    } reads[] = {{3, 0, true, 1}, {7, 0, true, 0}, {7, 1, true, 1}, {7, 5, true, 0},
                 {9, 0, true, 0}, {12, 2, true, 1}, {4, 0, false, 99}, {13, 0, false, 99}};
    for (const auto& r : reads) {
        u8 state = 99;
        EXPECT_EQ(GetFnugOutput(fncs.Root(), r.key, r.index, &state), r.found) << r.key;
        EXPECT_EQ(state, r.state) << r.key << "/" << r.index;
    }

    SetFnugInput(fncs.Root(), 7, 1, 1);
    SetFnugInput(fncs.Root(), 7, 2, 1);  // beyond the inputs
    SetFnugInput(fncs.Root(), 8, 0, 1);  // no row
    CRecord* row7 = GetListItem(fncs.Root(), kFncsUnits, 1);
    // The write to index 2 must not lengthen the array of two inputs.
    ASSERT_EQ(GetArrayLength(row7, kFncsUnitInputs), 2u);
    const u8* ins = static_cast<const u8*>(GetArrayData(row7, kFncsUnitInputs));
    EXPECT_EQ(ins[0], 0);
    EXPECT_EQ(ins[1], 1);
}

TEST_F(RunStateRecordsTest, TheMidiChannelIsMaskedToSixteenChannels)
{
    RecordPtr prfs(NewPrfsRecord());
    EXPECT_EQ(GetPrfsMidiChannel(prfs.get()), 0);
    CRecord* misc = GetSubRecord(prfs.get(), kPrfsMisc);
    const struct {
        // Stored as text and cut to the low four bits: 17 is binary 10001 and gives 1, -1 has all
        // bits set and gives 15. Text that is no number counts as 0.
        const char* stored;
        u8 channel;
    } cases[] = {{"5", 5}, {"15", 15}, {"17", 1}, {"-1", 15}, {"x", 0}};
    for (const auto& c : cases) {
        SetParam(misc, nullptr, kPrfsMidiChannel, LStr(c.stored));
        EXPECT_EQ(GetPrfsMidiChannel(prfs.get()), c.channel) << c.stored;
    }
    SetPrfsMidiChannel(prfs.get(), 9);
    // The setter stores decimal text in the same parameter list, under the name "midich".
    EXPECT_STREQ(GetParamString(misc, "midich", "").CStr(), "9");
    EXPECT_EQ(GetPrfsMidiChannel(nullptr), 0);
}

} // namespace
