// The switch-group window in a real window on Qt's offscreen platform: adding a group selects
// it and shows its empty members, the member list and its add button follow a single
// selection, the switch choice offers only switches that are not members yet and names the
// chosen one by its label, a member whose part is gone shows "?", a box of a group row is one
// undo step, and a screenshot.

#include "controls/CListDragDropHelper.h"
#include "document/CSetRecords.h"
#include "document/CUndoQ.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "editor/CTXsSwGrpWin.h"
#include "framework/LMenu.h"
#include "framework/LMenuItem.h"
#include "tests/editor/AsnWindowRig.h"
#include "tests/framework/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using asnrig::TestDoc;
using testsupport::ProcessEvents;

// Both objects are registered while this file's globals are initialized, before the tests run.
// GoogleTest takes ownership of them, so nothing here may delete them. It sets them up in the
// order of registration, the resources before the windows, and tears them down in reverse.
auto* const gResources = testing::AddGlobalTestEnvironment(new FrameResources({}));
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// Each test gets a new document. The window is not made in SetUp, so a test can change the set
// first and then call Open, or use the choice dialog with no window at all.
class CTXsSwGrpWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Switches 1, 2 and 4, a potentiometer 3; one group holding switch 2.
        testset::SetBuilder set = mDoc.Builder();
        // The second argument is the part's id, which is what a group stores for its members. Ids
        // here run one ahead of list positions: switch 2 is mDoc.Part(1) and switch 4 is
        // mDoc.Part(3).
        set.AddPart(kPartTypeSWT0, 1);
        set.AddPart(kPartTypeSWT0, 2);
        set.AddPart(kPartTypePOT0, 3);
        set.AddPart(kPartTypeSWT0, 4);
        NumberPartsByType(mDoc.Set());
        SetStringField(mDoc.Part(0), nullptr, kPartMemo, LStr("Hold"), false);
        // The 1 sets the group's exclusive box and the 0 leaves its all-off box clear; the box
        // test relies on both.
        testset::Append(mDoc.Set(), kSetSwitchGroups, testset::SwitchGroup("Modes", 1, 0, {2}));
    }
    void TearDown() override
    {
        // The window was given a pointer to mDoc, so it goes first, and events still pending are
        // then handled while the document exists.
        mWin.reset();
        ProcessEvents();
    }
    void Open()
    {
        mWin = std::make_unique<CTXsSwGrpWin>(&mDoc, nullptr, &mDoc.mContext);
        // A failed assertion here leaves only Open, not the test that called it.
        ASSERT_TRUE(asnrig::ShowAndSettle(*mWin));
    }
    // Looked up by position on each call, because deletions and undo change which record stands at
    // an index.
    CRecord* Group(u32 i) { return GetListItem(mDoc.Set(), kSetSwitchGroups, i); }
    bool AddMemberLive() { return mWin->mAddMember.HasFlags(LPane::kEnabled); }

    TestDoc mDoc;
    std::unique_ptr<CTXsSwGrpWin> mWin;
};

TEST_F(CTXsSwGrpWinTest, AddingAGroupSelectsItAndShowsItsEmptyMembers)
{
    Open();
    EXPECT_EQ(mWin->mGroups.Rows(), 1);
    EXPECT_EQ(mWin->mMembers.Group(), nullptr);
    EXPECT_FALSE(AddMemberLive());
    mWin->AddGroup();
    EXPECT_EQ(mWin->mGroups.Rows(), 2);
    EXPECT_EQ(mWin->mGroups.SingleSelectedItem().mY, 1);
    EXPECT_EQ(mWin->mMembers.Group(), Group(1));
    EXPECT_EQ(mWin->mMembers.Rows(), 0);
    EXPECT_TRUE(AddMemberLive());

    // Two groups selected: no members shown, no adding.
    mWin->mGroups.SelectItem({0, 0});
    // The one row is switch 2. Seeing it here proves that the 0 rows below come from the double
    // selection and are not left over from the new, empty group.
    EXPECT_EQ(mWin->mMembers.Rows(), 1);
    mWin->mGroups.AddToSelection({0, 1});
    EXPECT_EQ(mWin->mMembers.Group(), nullptr);
    EXPECT_EQ(mWin->mMembers.Rows(), 0);
    EXPECT_FALSE(AddMemberLive());

    // A single undo must reach the added group, so the selection changes made since then may not
    // count as undo steps.
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(mWin->mGroups.Rows(), 1) << "adding was one undo step";
}

TEST_F(CTXsSwGrpWinTest, TheSwitchChoiceOffersOnlySwitchesThatAreNotMembers)
{
    CTXsSwSelDlg dialog(&mDoc);
    dialog.FillSwitches(mDoc.Set(), Group(0));
    ASSERT_EQ(dialog.mSwitches.CountItems(), 2u) << "switches 1 and 4; 2 is a member";
    const std::string first = dialog.mSwitches.GetItemTitle(0).CStr();
    EXPECT_EQ(first, std::string(GetPartLabel(mDoc.Part(0)).CStr()) + " (Hold)");
    dialog.mSwitches.SetSelectedIndex(1);
    // Pop-up index 1 stands for the second switch offered, and the answer is its part id 4, not
    // its list position 3.
    EXPECT_EQ(dialog.ChosenPart(mDoc.Set()), 4u);

    // With every switch a member the pop-up is empty and nothing is chosen.
    testset::SetU32s(Group(0), kSwitchGroupParts, {1, 2, 4});
    CTXsSwSelDlg full(&mDoc);
    full.FillSwitches(mDoc.Set(), Group(0));
    EXPECT_EQ(full.mSwitches.CountItems(), 0u);
    EXPECT_EQ(full.ChosenPart(mDoc.Set()), 0u);
}

TEST_F(CTXsSwGrpWinTest, AMemberIsAddedInOneStepAndAMissingPartShowsAQuestionMark)
{
    Open();
    mWin->mGroups.SelectItem({0, 0});
    ASSERT_EQ(mWin->mMembers.Rows(), 1);
    mWin->AddMember(1);
    EXPECT_EQ(mWin->mMembers.Rows(), 2);
    // The new member goes after the existing one, so it is row 1, and it becomes the selection.
    EXPECT_EQ(mWin->mMembers.SingleSelectedItem().mY, 1);
    auto* cell = static_cast<CTXsSwGrpMemCell*>(mWin->mMembers.FindCell({0, 0}, false));
    ASSERT_NE(cell, nullptr);
    EXPECT_STREQ(cell->mLabel.Text().CStr(), GetPartLabel(mDoc.Part(1)).CStr());

    // Deleting switch 2 leaves its member row with "?".
    DeleteListRecord(mDoc.Set(), &mDoc, kSetParts, 1);
    cell = static_cast<CTXsSwGrpMemCell*>(mWin->mMembers.FindCell({0, 0}, false));
    ASSERT_NE(cell, nullptr);
    EXPECT_STREQ(cell->mLabel.Text().CStr(), "?");

    // The first undo brings the deleted switch back, the second takes the added member out.
    ASSERT_TRUE(mDoc.mUndo.Undo());
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(mWin->mMembers.Rows(), 1) << "the member added was one step";
}

TEST_F(CTXsSwGrpWinTest, AGroupsBoxIsOneUndoStep)
{
    Open();
    auto* cell = static_cast<CTXsSwGrpCell*>(mWin->mGroups.FindCell({0, 0}, false));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->mExclusive.IsChecked());
    asnrig::Click(*mWin, asnrig::CentreInWindow(cell->mAllOff));
    EXPECT_EQ(GetU8Field(Group(0), kSwitchGroupAllOff), 1);
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(GetU8Field(Group(0), kSwitchGroupAllOff), 0);
    // The cell is looked up again, since the list may have replaced it when the record changed.
    cell = static_cast<CTXsSwGrpCell*>(mWin->mGroups.FindCell({0, 0}, false));
    EXPECT_FALSE(cell->mAllOff.IsChecked()) << "the row follows the undo";
}

TEST_F(CTXsSwGrpWinTest, MovingMembersOneAndThreeOfFiveToTheTopKeepsThemSelected)
{
    // No part has these ids. Moving works on the stored ids alone, and distinct values make the
    // resulting order easy to check.
    testset::SetU32s(Group(0), kSwitchGroupParts, {10, 11, 12, 13, 14});
    Open();
    mWin->mGroups.SelectItem({0, 0});
    ASSERT_EQ(mWin->mMembers.Rows(), 5);
    mWin->mMembers.SelectItem({0, 1});
    mWin->mMembers.AddToSelection({0, 3});
    // A drop at the top boundary lands at 0 once the dragged rows are out.
    const CLPoint target =
        CListDragDropHelper::MoveTarget({0, 0}, mWin->mMembers.Selection());
    // The check must stop the test, because the cast below would turn a negative row into a huge
    // index.
    ASSERT_EQ(target.mY, 0);
    mWin->mMembers.MoveSelectedMembers(u32(target.mY));
    const auto ids = [&] {
        const u32* data = static_cast<const u32*>(GetArrayData(Group(0), kSwitchGroupParts));
        return std::vector<u32>(data, data + GetArrayLength(Group(0), kSwitchGroupParts));
    };
    // Taking out rows 1 and 3, ids 11 and 13, leaves 10, 12, 14; the two then go in at 0 in their
    // old order.
    EXPECT_EQ(ids(), (std::vector<u32>{11, 13, 10, 12, 14}));
    // The selection has to follow the moved members to rows 0 and 1 instead of staying at rows 1
    // and 3.
    EXPECT_TRUE(LRegion::ContainsPoint(mWin->mMembers.Selection(), {0, 0}));
    EXPECT_TRUE(LRegion::ContainsPoint(mWin->mMembers.Selection(), {0, 1}));
    EXPECT_FALSE(LRegion::ContainsPoint(mWin->mMembers.Selection(), {0, 2}));
    EXPECT_EQ(mWin->mMembers.Rows(), 5);

    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(ids(), (std::vector<u32>{10, 11, 12, 13, 14})) << "one undo step";
    EXPECT_EQ(mWin->mMembers.Rows(), 5);
}

TEST_F(CTXsSwGrpWinTest, DeleteRemovesTheSelectedGroupsOrMembersInOneStep)
{
    testset::Append(mDoc.Set(), kSetSwitchGroups, testset::SwitchGroup("B", 0, 0, {}));
    testset::Append(mDoc.Set(), kSetSwitchGroups, testset::SwitchGroup("C", 0, 0, {}));
    testset::SetU32s(Group(0), kSwitchGroupParts, {10, 11, 12, 13});
    Open();
    LMenu menu(nullptr, "Edit");
    // The item is never shown in an open menu; it only serves as the sender of the two Delete
    // events below.
    LMenuItem* item = menu.NewItem(LStr("LStdCmd_Delete\nDelete"), LMenu::kAppend);
    ASSERT_NE(item, nullptr);

    mWin->mGroups.SelectItem({0, 0});
    mWin->mMembers.SelectItem({0, 0});
    mWin->mMembers.AddToSelection({0, 2});
    // The event's target decides what is deleted: group 0 is selected too, but only the member
    // list gets the command. Rows 0 and 2 of 10, 11, 12, 13 go, leaving 11 and 13.
    DispatchEvent(LEvent::Make(LMenuItem_Selected, item, &mWin->mMembers));
    const u32* ids = static_cast<const u32*>(GetArrayData(Group(0), kSwitchGroupParts));
    ASSERT_EQ(GetArrayLength(Group(0), kSwitchGroupParts), 2u);
    EXPECT_EQ(ids[0], 11u);
    EXPECT_EQ(ids[1], 13u);
    EXPECT_EQ(mWin->mMembers.Rows(), 2);

    // Groups 0 and 2 go; the member list shows none once its group is gone.
    mWin->mGroups.SelectItem({0, 0});
    mWin->mGroups.AddToSelection({0, 2});
    DispatchEvent(LEvent::Make(LMenuItem_Selected, item, &mWin->mGroups));
    ASSERT_EQ(GetListCount(mDoc.Set(), kSetSwitchGroups), 1u);
    // The middle group is the one left, and it has moved from position 1 to 0.
    EXPECT_STREQ(GetStringField(Group(0), kSwitchGroupMemo).CStr(), "B");
    EXPECT_EQ(mWin->mGroups.Rows(), 1);
    EXPECT_EQ(mWin->mMembers.Group(), nullptr);

    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(GetListCount(mDoc.Set(), kSetSwitchGroups), 3u) << "both groups in one step";
    EXPECT_EQ(mWin->mGroups.Rows(), 3);
    // The first undo put the original group back at position 0, so this second one restores its
    // two members there.
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(GetArrayLength(Group(0), kSwitchGroupParts), 4u) << "both members in one step";
}

TEST_F(CTXsSwGrpWinTest, Screenshot)
{
    // The box values are the reverse of the first group's, so the picture shows each box both set
    // and clear.
    testset::Append(mDoc.Set(), kSetSwitchGroups, testset::SwitchGroup("Octave", 0, 1, {1, 4}));
    Open();
    mWin->mGroups.SelectItem({0, 1});
    asnrig::Screenshot(*mWin, "SwGrpWin");
}

} // namespace
