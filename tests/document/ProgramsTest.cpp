// Program values by part id: kept sorted when made here, found in any order when read from
// elsewhere, and program insertion as one undo step.

#include "document/Programs.h"

#include "SetTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace settest;

namespace {

class ProgramsTest : public SetFixture {
protected:
    CRecord* Programs() const { return GetSubRecord(mHolder.Root(), kDsgnPrograms); }

    // The part ids of a program's entries in list order.
    static std::vector<u32> Ids(const CRecord* program)
    {
        std::vector<u32> ids;
        for (u32 i = 0; i < GetListCount(program, kProgValues); ++i)
            ids.push_back(GetU32Field(GetListItem(program, kProgValues, i), kProgValuePart));
        return ids;
    }

    // Appends an entry as a file or a device may hold it, in whatever order.
    static void AppendRaw(CRecord* program, u32 partId, u32 value)
    {
        CRecord* entry = NewRecord(FindRecordClass(kFamilyYTVX, kKindPRPR));
        SetU32Field(entry, nullptr, kProgValuePart, partId, false);
        SetU32Field(entry, nullptr, kProgValueValue, value, false);
        InsertListRecord(program, nullptr, kProgValues, GetListCount(program, kProgValues), entry);
    }
};

TEST_F(ProgramsTest, NewValuesGoToTheirSortedPlaceAndExistingOnesChangeInPlace)
{
    CRecord* program = NewProgRecord();
    SetProgParam(program, 10, 1);
    SetProgParam(program, 90, 9);
    SetProgParam(program, 50, 5);
    EXPECT_EQ(Ids(program), (std::vector<u32>{10, 50, 90}));
    SetProgParam(program, 90, 99);
    EXPECT_EQ(Ids(program), (std::vector<u32>{10, 50, 90}));
    u32 value = 0;
    ASSERT_TRUE(GetProgParam(program, 90, &value));
    EXPECT_EQ(value, 99u);
    EXPECT_FALSE(GetProgParam(program, 11, &value));

    SetProgParamFloat(program, 7, 0.25f);
    ASSERT_TRUE(GetProgParam(program, 7, &value));
    EXPECT_EQ(std::bit_cast<f32>(value), 0.25f);
    EXPECT_EQ(Ids(program).front(), 7u);
    DeleteRecord(program);
}

TEST_F(ProgramsTest, UnsortedProgramsAreSearchedWhole)
{
    CRecord* program = NewProgRecord();
    AppendRaw(program, 90, 9);
    AppendRaw(program, 10, 1);
    AppendRaw(program, 50, 5);
    u32 value = 0;
    for (u32 id : {90u, 10u, 50u}) {
        ASSERT_TRUE(GetProgParam(program, id, &value)) << id;
        EXPECT_EQ(value, id / 10);
    }
    // Setting a value that is there changes it instead of adding a second entry.
    SetProgParam(program, 10, 100);
    SetProgParam(program, 50, 500);
    EXPECT_EQ(Ids(program), (std::vector<u32>{90, 10, 50}));
    ASSERT_TRUE(GetProgParam(program, 10, &value));
    EXPECT_EQ(value, 100u);

    CRecord* copy = NewProgRecord();
    SetProgParam(copy, 50, 0);
    CopyProgParams(copy, program);
    EXPECT_EQ(Ids(copy), (std::vector<u32>{10, 50, 90}));
    ASSERT_TRUE(GetProgParam(copy, 50, &value));
    EXPECT_EQ(value, 500u);
    DeleteRecord(copy);
    DeleteRecord(program);
}

TEST_F(ProgramsTest, InsertingPastTheEndFillsWithEmptyProgramsInOneStep)
{
    for (u32 i = 0; i < 2; ++i)
        InsertProgram(Programs(), nullptr, i, NewProgRecord());
    std::string before = rectest::Dump(Programs());
    CRecord* program = NewProgRecord();
    SetStringField(program, nullptr, kProgName, LStr("five"), false);
    ASSERT_TRUE(InsertProgram(Programs(), &mQueue, 5, program));
    ASSERT_EQ(GetListCount(Programs(), kProgListItems), 6u);
    EXPECT_STREQ(GetStringField(GetListItem(Programs(), kProgListItems, 5), kProgName).CStr(),
                 "five");
    EXPECT_EQ(mQueue.RecordCount(), 1u);
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(rectest::Dump(Programs()), before);
}

} // namespace
