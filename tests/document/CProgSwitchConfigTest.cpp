// Program-change switches: the configuration read from the set's function-switch parts and
// "fnprog", resized and written back as one undo step.

#include "document/CProgSwitchConfig.h"
#include "document/CUndoQ.h"
#include "document/Params.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"

#include "SetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace settest;

namespace {

// Checks the program-switch settings by comparing part order, stored assignments and undo results
// on a small set. The fixture starts with two ordinary parts, so a test can tell where the switch
// parts land and whether the others keep their places. Tests go in through
// ApplyProgSwitchSettings, or through a CProgSwitchConfig that is resized, filled and written, and
// look at the outcome through Parts, the assignment getters or a second Read. Setup edits pass a
// null queue, so undo counts concern only the edit under test.
bool Same(const IoAssign& a, const IoAssign& b)
{
    return a.mKind == b.mKind && a.mUnit == b.mUnit && a.mPin == b.mPin;
}

bool Same(const CProgSwitch& a, const CProgSwitch& b)
{
    return Same(a.mDi, b.mDi) && Same(a.mDo, b.mDo);
}

class ProgSwitchTest : public SetFixture {
protected:
    // Both parts are made without a queue, so mQueue is still empty when a test starts and a later
    // RecordCount of 1 is the tested edit alone.
    ProgSwitchTest()
    {
        NewPartAt(mSet, nullptr, kPartTypeVCO0, 0, 0);
        NewPartAt(mSet, nullptr, kPartTypeLFO0, 0, 0);
    }

    // Each part as its memo, or its type's label when it has none.
    std::vector<std::string> Parts() const
    {
        std::vector<std::string> out;
        for (u32 i = 0; i < PartCount(); ++i) {
            LStr memo = GetStringField(Part(i), kPartMemo);
            // The text is copied into the vector within this one expression, while a label
            // returned by value would still be alive.
            out.push_back(memo.IsEmpty() ? GetPartLabel(Part(i)).CStr() : memo.CStr());
        }
        return out;
    }

    // The set's own parameters, read with the same accessor as a part's; "fnprog" is looked up
    // here.
    CRecord* Misc() const { return GetPartParams(mSet); }
};

TEST_F(ProgSwitchTest, ASetWithoutTheFunctionReadsDisabled)
{
    CProgSwitchConfig config;
    config.Read(mSet);
    EXPECT_EQ(config.mEnabled, 0);
    EXPECT_EQ(config.mBanks.Count(), 0u);
    CProgSwitchSettings settings = GetProgSwitchSettings(mSet);
    EXPECT_EQ(settings.mEnabled, 0);
    // The two readers differ when the function is absent: Read leaves the bank list empty, while
    // the settings still offer 4 banks and 8 programs.
    EXPECT_EQ(settings.mBanks, 4);
    EXPECT_EQ(settings.mProgs, 8);
    EXPECT_EQ(FindPartByFnus(mSet, kFnusProgWrite), nullptr);
}

TEST_F(ProgSwitchTest, EnablingAppendsTheSwitchPartsInOneUndoStep)
{
    std::string before = SetDump();
    // Two fixed switches, 2 banks and 3 programs make 7 new parts, at indices 2 to 8 behind the
    // VCO and LFO.
    ApplyProgSwitchSettings(&mQueue, mSet, CProgSwitchSettings{1, 2, 3});
    EXPECT_EQ(Parts(), (std::vector<std::string>{"VCO", "LFO", "PROG_WRITE", "PROG_MANUAL",
                                                  "PROG_BANK0", "PROG_BANK1", "PROG_PROG0",
                                                  "PROG_PROG1", "PROG_PROG2"}));
    for (u32 i = 2; i < PartCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetU32Field(Part(i), kPartType), kPartTypeFNS0);
        EXPECT_NE(FindPartIndex(mSet, GetU32Field(Part(i), kPartId)), -1);
        EXPECT_EQ(u32(FindPartIndex(mSet, GetU32Field(Part(i), kPartId))), i); // ids unique
        IoAssign di, out;
        GetPartDi(Part(i), &di);
        GetPartDo(Part(i), &out);
        EXPECT_EQ(di.mKind, 0);
        EXPECT_EQ(out.mKind, 0);
    }
    // The usage code is stored as the decimal text of the code's value.
    EXPECT_STREQ(GetParamString(GetPartParams(Part(4)), "fnus", "").CStr(), "1346847307");
    EXPECT_EQ(GetPartFnus(Part(2)), kFnusProgWrite);
    // A switch's number is its place among parts of the same code: part 5 is the second bank
    // switch with one before it, part 8 the third program switch with two before it.
    EXPECT_EQ(CountPrecedingSameFnus(Part(5)), 1u);
    EXPECT_EQ(CountPrecedingSameFnus(Part(8)), 2u);
    CProgSwitchSettings settings = GetProgSwitchSettings(mSet);
    EXPECT_EQ(settings.mEnabled, 1);
    EXPECT_EQ(settings.mBanks, 2);
    EXPECT_EQ(settings.mProgs, 3);

    EXPECT_EQ(mQueue.RecordCount(), 1u);
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(SetDump(), before);
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(PartCount(), 9u);
}

TEST_F(ProgSwitchTest, RewritingIsOneStepOfTheDocumentsQueue)
{
    ApplyProgSwitchSettings(nullptr, mSet, CProgSwitchSettings{1, 1, 1});
    // Gives the old configuration an assignment, so the dump comparison after Undo also covers
    // what the rewrite had to carry over.
    SetPartIoAssign(nullptr, FindPartByFnus(mSet, kFnusProgBank), "do", IoAssign{1, 3, 3});
    std::string before = SetDump();
    CUndoQ queue;
    ApplyProgSwitchSettings(&queue, mSet, CProgSwitchSettings{1, 3, 2});
    std::string after = SetDump();
    // 2 ordinary parts, 2 fixed switches, 3 banks and 2 programs.
    EXPECT_EQ(PartCount(), 9u);
    ASSERT_TRUE(queue.Undo());
    EXPECT_EQ(SetDump(), before);
    // This queue saw nothing but the rewrite, so a second Undo that fails shows the whole rewrite
    // was one record.
    EXPECT_FALSE(queue.Undo());
    ASSERT_TRUE(queue.Redo());
    EXPECT_EQ(SetDump(), after);
}

TEST_F(ProgSwitchTest, AWrittenConfigurationReadsBackTheSame)
{
    CProgSwitchConfig config;
    // Resize comes first because it creates the list entries that the lines below index.
    config.Resize(true, 2, 1);
    config.mWrite = {{1, 0, 1}, {1, 0, 2}};
    config.mManual = {{1, 0, 3}, {1, 1, 4}};
    config.mBanks[0] = {{2, 1, 5}, {2, 1, 6}};
    config.mBanks[1] = {{2, 1, 7}, {0, 0, 0}};
    config.mProgs[0] = {{3, 2, 8}, {3, 2, 9}};
    config.Write(&mQueue, mSet);

    CProgSwitchConfig back;
    back.Read(mSet);
    EXPECT_EQ(back.mEnabled, 1);
    EXPECT_TRUE(Same(back.mWrite, config.mWrite));
    EXPECT_TRUE(Same(back.mManual, config.mManual));
    ASSERT_EQ(back.mBanks.Count(), 2u);
    ASSERT_EQ(back.mProgs.Count(), 1u);
    EXPECT_TRUE(Same(back.mBanks[0], config.mBanks[0]));
    EXPECT_TRUE(Same(back.mBanks[1], config.mBanks[1]));
    EXPECT_TRUE(Same(back.mProgs[0], config.mProgs[0]));
    // Looks at the part itself by its function code, so the check does not rest on Read alone.
    IoAssign di;
    GetFnusPartDi(mSet, kFnusProgManual, &di);
    EXPECT_TRUE(Same(di, IoAssign{1, 0, 3}));
}

TEST_F(ProgSwitchTest, RewritingKeepsThePlaceAndTheAssignmentsOfTheOldSwitches)
{
    ApplyProgSwitchSettings(nullptr, mSet, CProgSwitchSettings{1, 1, 1});
    NewPartAt(mSet, nullptr, kPartTypeVCA0, 0, 0); // after the switches
    // With seven parts the target 7 means behind the last one; the LFO ends at index 6.
    MoveListRecord(mSet, nullptr, kSetParts, 1, PartCount()); // LFO to the end
    ASSERT_EQ(Parts(), (std::vector<std::string>{"VCO", "PROG_WRITE", "PROG_MANUAL",
                                                  "PROG_BANK0", "PROG_PROG0", "VCA", "LFO"}));
    SetPartIoAssign(nullptr, Part(3), "di", IoAssign{1, 2, 3});
    SetPartIoAssign(nullptr, Part(1), "do", IoAssign{1, 2, 4});

    // The added bank switch has to go in at index 4, next to the first, rather than behind the
    // VCA. That pushes the program switch to index 5, and only the new switch starts unassigned.
    ApplyProgSwitchSettings(&mQueue, mSet, CProgSwitchSettings{1, 2, 1});
    EXPECT_EQ(Parts(), (std::vector<std::string>{"VCO", "PROG_WRITE", "PROG_MANUAL",
                                                  "PROG_BANK0", "PROG_BANK1", "PROG_PROG0", "VCA",
                                                  "LFO"}));
    IoAssign a;
    GetPartDi(Part(3), &a);
    EXPECT_TRUE(Same(a, IoAssign{1, 2, 3}));
    GetPartDo(Part(1), &a);
    EXPECT_TRUE(Same(a, IoAssign{1, 2, 4}));
    GetPartDi(Part(4), &a);
    EXPECT_EQ(a.mKind, 0);
    EXPECT_EQ(mQueue.RecordCount(), 1u);
}

TEST_F(ProgSwitchTest, MissingSwitchPartsReadAsUnassignedSwitches)
{
    ApplyProgSwitchSettings(nullptr, mSet, CProgSwitchSettings{1, 2, 0});
    SetPartIoAssign(nullptr, FindPartByFnus(mSet, kFnusProgBank), "di", IoAssign{1, 0, 9});
    // Raises the stored bank count without adding parts: two bank parts now face a count of 4, so
    // entries 2 and 3 have no part to read from.
    SetParamInt(GetParamRec(Misc(), "fnprog"), nullptr, "bnksws", 4);

    CProgSwitchConfig config;
    config.Read(mSet);
    ASSERT_EQ(config.mBanks.Count(), 4u);
    EXPECT_TRUE(Same(config.mBanks[0].mDi, IoAssign{1, 0, 9}));
    EXPECT_EQ(config.mBanks[2].mDi.mKind, 0);
    EXPECT_EQ(config.mBanks[3].mDo.mKind, 0);
    EXPECT_EQ(config.mProgs.Count(), 0u);

    // With no part of a code the list is left as it is.
    LArrayOf<CProgSwitch> list;
    CProgSwitchConfig::FillSwitchList(&list, mSet, 3, kFnusProgProg);
    EXPECT_EQ(list.Count(), 0u);
}

TEST_F(ProgSwitchTest, DisablingRemovesTheFunctionAndEverySwitchPart)
{
    ApplyProgSwitchSettings(nullptr, mSet, CProgSwitchSettings{1, 1, 2});
    // A part behind the switches shows that removal picks out the switch parts instead of cutting
    // off the end of the list.
    NewPartAt(mSet, nullptr, kPartTypeVCA0, 0, 0);
    ApplyProgSwitchSettings(&mQueue, mSet, CProgSwitchSettings{0, 1, 2});
    EXPECT_EQ(Parts(), (std::vector<std::string>{"VCO", "LFO", "VCA"}));
    EXPECT_EQ(FindParam(Misc(), "fnprog", nullptr), -1);
    EXPECT_EQ(GetProgSwitchSettings(mSet).mEnabled, 0);
    ASSERT_TRUE(mQueue.Undo());
    // Three ordinary parts and five switches are back; the program count of 2 below shows that
    // "fnprog" returned with them.
    EXPECT_EQ(PartCount(), 8u);
    EXPECT_EQ(GetProgSwitchSettings(mSet).mProgs, 2);
}

} // namespace
