// The row clipboard commands over a program list: Copy, Cut, Delete and Paste through the
// menu items and the clipboard holder (the offscreen platform's clipboard), each one undo step,
// foreign records dropped on a paste; and row drags in real list windows on Qt's offscreen
// platform: a move within a list, a copy between two lists, and the drags a list refuses (a
// foreign type, another list's rows when it only moves). The offscreen platform has no drags
// of its own, so a drag from a list is its press held until the dragger is made, with the drag
// callbacks the platform makes meanwhile.

#include "editor/RowCommands.h"

#include "controls/CListDragDropHelper.h"
#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CRecordBuf.h"
#include "document/CRecordRoot.h"
#include "document/CUndoQ.h"
#include "document/RecordClasses.h"
#include "framework/LEventNames.h"
#include "framework/LMenu.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LScrap.h"
#include "framework/LStdCmds.h"
#include "tests/controls/ListDragTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using listdrag::HereDrag;
using listdrag::HereSource;
using listdrag::TestClock;
using testsupport::ProcessEvents;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

LScrapType ProgramType()
{
    return LScrapType{LStr("org.tavrixset.scraptype.TXsPrg"), 0};
}

CRecord* Program(const std::string& name)
{
    CRecord* program = NewProgRecord();
    SetStringField(program, nullptr, kProgName, LStr(name.c_str()), false);
    return program;
}

// A program list in a holder, with the document's undo queue as the undo context.
class ProgramList {
public:
    explicit ProgramList(const std::vector<std::string>& names)
    {
        RegisterDocumentRecordClasses();
        CRecord* list = NewRecord(FindRecordClass(kFamilyYTVX, kKindPRGS));
        for (u32 i = 0; i < names.size(); ++i)
            InsertListRecord(list, nullptr, kProgListItems, i, Program(names[i]));
        mHolder = std::make_unique<CRecordRoot>(list);
    }
    CRecord* List() { return mHolder->Root(); }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (u32 i = 0; i < GetListCount(List(), kProgListItems); ++i)
            names.push_back(
                GetStringField(GetListItem(List(), kProgListItems, i), kProgName).CStr());
        return names;
    }

    CUndoQ mUndo;
    std::unique_ptr<CRecordRoot> mHolder;  // owns the list
};

using Names = std::vector<std::string>;

LRegionRef Rows(std::initializer_list<i32> rows)
{
    LRegionRef region;
    for (i32 r : rows)
        LRegion::Union(region, LRegion::FromRect({0, r, 1, r + 1}));
    return region;
}

// An Edit menu with the four commands in a bar of its own.
class EditMenu {
public:
    EditMenu() : mBar(&mApp)
    {
        mMenu = new LMenu(&mBar, "Edit");
        mBar.AddMenu(mMenu);
        for (const char* word :
             {LStdCmd_Cut, LStdCmd_Copy, LStdCmd_Paste, LStdCmd_Delete, LStdCmd_Close}) {
            auto* item = new LMenuItem(mMenu);
            item->SetCommand(word);
            mMenu->AppendItem(item);
            mItems[word] = item;
        }
    }
    ~EditMenu()
    {
        mBar.RemoveMenu(mMenu);
        delete mMenu;
    }
    const LMenuItem& Item(const char* word) { return *mItems.at(word); }
    // The words enabled after a refresh with the selection state.
    std::vector<std::string> Enabled(bool hasSelection)
    {
        mBar.ResetItems();
        EnableRowCommands(mBar, hasSelection, ProgramType());
        std::vector<std::string> words;
        for (const char* word : {LStdCmd_Cut, LStdCmd_Copy, LStdCmd_Paste, LStdCmd_Delete})
            if (mItems.at(word)->IsEnabled())
                words.push_back(word);
        return words;
    }

    LHandler mApp{nullptr};
    LMenuBar mBar;
    LMenu* mMenu;  // not owned once in the bar; deleted here
    std::map<std::string, LMenuItem*> mItems;  // not owned: the menu's
};

class RowCommandsTest : public ::testing::Test {
protected:
    RowCommandsTest() { gScrap = &mScrap; }
    ~RowCommandsTest() override { gScrap = nullptr; }

    i32 Command(ProgramList& list, const LRegionRef& selection, const char* word, u32* insert,
                const RowCompletion* completion = nullptr)
    {
        return HandleRowCommand(&list.mUndo, list.List(), kProgListItems, selection, 1,
                                ProgramType(), mMenu.Item(word), insert, completion);
    }

    LScrap mScrap;
    EditMenu mMenu;
};

TEST_F(RowCommandsTest, CopiedRowsPasteInTheirOrderAtTheClampedIndexAsOneStep)
{
    mScrap.Put(new LTextScrap(LStr("plain text")));
    ProgramList list({"P0", "P1", "P2", "P3", "P4"});
    EXPECT_EQ(mMenu.Enabled(false), (std::vector<std::string>{}));
    EXPECT_EQ(Command(list, Rows({1, 3}), LStdCmd_Copy, nullptr), -1);
    EXPECT_EQ(mMenu.Enabled(true),
              (std::vector<std::string>{LStdCmd_Cut, LStdCmd_Copy, LStdCmd_Paste, LStdCmd_Delete}));
    EXPECT_EQ(mMenu.Enabled(false), (std::vector<std::string>{LStdCmd_Paste}));

    // What the clipboard holds: two program records, in list order.
    LByteBuf bytes;
    ASSERT_TRUE(mScrap.Accessor().ReadType(ProgramType(), bytes));
    CRecordBufReader reader(bytes.Data(), bytes.Size());
    Names held;
    while (!reader.AtEnd()) {
        if (CRecord* r = reader.Get()) {
            held.push_back(GetStringField(r, kProgName).CStr());
            DeleteRecord(r);
        }
    }
    EXPECT_EQ(held, (Names{"P1", "P3"}));

    u32 insert = 9;
    EXPECT_EQ(Command(list, LRegionRef(), LStdCmd_Paste, &insert), 2);
    EXPECT_EQ(insert, 5u) << "left at the first pasted item";
    EXPECT_EQ(list.Names(), (Names{"P0", "P1", "P2", "P3", "P4", "P1", "P3"}));
    ASSERT_TRUE(list.mUndo.Undo());
    EXPECT_EQ(list.Names(), (Names{"P0", "P1", "P2", "P3", "P4"})) << "the paste is one step";
    EXPECT_FALSE(list.mUndo.CanUndo());

    // Without an insert index, or a command of another kind, nothing happens.
    EXPECT_EQ(Command(list, LRegionRef(), LStdCmd_Paste, nullptr), 0);
    EXPECT_EQ(Command(list, Rows({1}), LStdCmd_Close, &insert), 0);
    EXPECT_EQ(list.Names().size(), 5u);
}

TEST_F(RowCommandsTest, CutAndDeleteAreOneStepEachAndDeleteFromTheLastRow)
{
    ProgramList list({"P0", "P1", "P2", "P3", "P4"});
    std::vector<u32> removed;
    auto log = [](void* context, CRecordChange* change) {
        if (change->mKind == CRecordChange::kItemRemoved)
            static_cast<std::vector<u32>*>(context)->push_back(change->mItem);
    };
    list.mHolder->AddListener(&removed, log);

    EXPECT_EQ(Command(list, Rows({0, 2, 4}), LStdCmd_Delete, nullptr), -1);
    EXPECT_EQ(list.Names(), (Names{"P1", "P3"}));
    EXPECT_EQ(removed, (std::vector<u32>{4, 2, 0})) << "indexes stay valid";
    ASSERT_TRUE(list.mUndo.Undo());
    EXPECT_EQ(list.Names(), (Names{"P0", "P1", "P2", "P3", "P4"}));
    EXPECT_FALSE(list.mUndo.CanUndo());

    EXPECT_EQ(Command(list, Rows({1, 2}), LStdCmd_Cut, nullptr), -1);
    EXPECT_EQ(list.Names(), (Names{"P0", "P3", "P4"}));
    ASSERT_TRUE(list.mUndo.Undo());
    EXPECT_EQ(list.Names(), (Names{"P0", "P1", "P2", "P3", "P4"}));
    EXPECT_FALSE(list.mUndo.CanUndo());
    u32 insert = 0;
    EXPECT_EQ(Command(list, LRegionRef(), LStdCmd_Paste, &insert), 2) << "the cut rows were copied";
    EXPECT_EQ(list.Names(), (Names{"P1", "P2", "P0", "P1", "P2", "P3", "P4"}));

    // Rows selected in a list of two columns: each row once.
    removed.clear();
    LRegionRef wholeRows = LRegion::FromRect({0, 1, 2, 2});
    LRegion::Union(wholeRows, LRegion::FromRect({0, 3, 2, 4}));
    EXPECT_EQ(Command(list, wholeRows, LStdCmd_Delete, nullptr), -1);
    EXPECT_EQ(list.Names(), (Names{"P1", "P0", "P2", "P3", "P4"}));
    EXPECT_EQ(removed, (std::vector<u32>{3, 1}));

    // Nothing selected: nothing to do.
    EXPECT_EQ(Command(list, LRegionRef(), LStdCmd_Delete, nullptr), 0);
    EXPECT_EQ(Command(list, LRegionRef(), LStdCmd_Cut, nullptr), 0);
    list.mHolder->RemoveListener(&removed, log);
}

TEST_F(RowCommandsTest, RowsThatCannotBeCopiedAreNotCut)
{
    ProgramList list({"P0", "P1", "P2"});
    gScrap = nullptr;  // no clipboard to take them
    EXPECT_EQ(Command(list, Rows({1}), LStdCmd_Cut, nullptr), -1);
    gScrap = &mScrap;
    EXPECT_EQ(list.Names(), (Names{"P0", "P1", "P2"}));
    EXPECT_FALSE(list.mUndo.CanUndo());
}

TEST_F(RowCommandsTest, APasteTakesOnlyTheListsOwnRecordsAndItsCompletionIsPartOfTheStep)
{
    ProgramList list({"P0", "P1"});
    // A buffer of a program, a program value (foreign here), a null row and a program.
    CRecordClipWriter writer;
    CRecord* a = Program("A");
    CRecord* value = NewRecord(FindRecordClass(kFamilyYTVX, kKindPRPR));
    CRecord* b = Program("B");
    writer.Put(a);
    writer.Put(value);
    writer.Put(nullptr);
    writer.Put(b);
    ASSERT_TRUE(writer.Close());
    DeleteRecord(a);
    DeleteRecord(value);
    DeleteRecord(b);
    auto* data = new LScrapData;
    ASSERT_TRUE(data->AddItem(ProgramType(), writer.Data(), writer.Size()));
    mScrap.SetContent(data);

    struct Rename {
        ProgramList* mList;
        int mCalls = 0;
    } rename{&list};
    const RowCompletion completion{[](void* context) {
                                       auto* r = static_cast<Rename*>(context);
                                       ++r->mCalls;
                                       SetStringField(
                                           GetListItem(r->mList->List(), kProgListItems, 0),
                                           &r->mList->mUndo, kProgName, LStr("first"), false);
                                   },
                                   &rename};
    u32 insert = 1;
    EXPECT_EQ(Command(list, LRegionRef(), LStdCmd_Paste, &insert, &completion), 2);
    EXPECT_EQ(rename.mCalls, 1);
    EXPECT_EQ(list.Names(), (Names{"first", "A", "B", "P1"}));
    ASSERT_TRUE(list.mUndo.Undo());
    EXPECT_EQ(list.Names(), (Names{"P0", "P1"})) << "the completion's edit undone with the paste";

    // A clipboard without the type pastes nothing.
    mScrap.Put(new LTextScrap(LStr("plain text")));
    EXPECT_EQ(Command(list, LRegionRef(), LStdCmd_Paste, &insert), 0);
    EXPECT_EQ(list.Names(), (Names{"P0", "P1"}));
}

// ---- drags ----

// A list window's list over a program list: every event goes to HandleRowDrag first.
class RowList : public RecordingList {
public:
    RowList(LPane* owner, ProgramList& programs, bool moveOnly)
        : RecordingList(owner, CCellSelection::kExtended), mPrograms(programs), mMoveOnly(moveOnly)
    {
    }
    LEvent HandleEvent(LEvent event) override
    {
        if (!mHelper)
            return RecordingList::HandleEvent(event);
        const i32 result =
            HandleRowDrag(&mPrograms.mUndo, mPrograms.List(), kProgListItems, Selection(), 1,
                          ProgramType(), *mHelper, event, &mDropIndex, mMoveOnly, nullptr);
        if (event.Is(LDrop_Drop))
            mDropResults.push_back(result);
        if (result == 0)
            return RecordingList::HandleEvent(event);
        if (result == -2)
            return LEvent::Forward(event, event.mSender);
        LEvent::Consume(event);
        return event;
    }

    ProgramList& mPrograms;
    bool mMoveOnly;
    CListDragDropHelper* mHelper = nullptr;  // not owned
    u32 mDropIndex = 0;
    std::vector<i32> mDropResults;
};

// Two lists side by side in one window: rows 200 x 20 at (20, 20) and at (260, 20).
class RowDragTest : public RowCommandsTest {
protected:
    static constexpr CLRect kLeft{20, 20, 220, 220};
    static constexpr CLRect kRight{260, 20, 460, 220};

    void Open(bool rightMoveOnly)
    {
        mFrame = std::make_unique<listdrag::DropHostFrame>();
        mLeft = MakeList(mLeftPrograms, kLeft, false, mLeftHelper);
        mRight = MakeList(mRightPrograms, kRight, rightMoveOnly, mRightHelper);
        ASSERT_TRUE(mFrame->ShowAt({100, 100, 580, 340}));
    }
    std::unique_ptr<RowList> MakeList(ProgramList& programs, const CLRect& rect, bool moveOnly,
                                      std::unique_ptr<CListDragDropHelper>& helper)
    {
        auto list = std::make_unique<RowList>(mFrame.get(), programs, moveOnly);
        list->SetRect(rect);
        list->SetItemSize(200, 20);
        list->InsertCols(0, 1);
        list->InsertRows(0, i32(programs.Names().size()));
        helper = std::make_unique<CListDragDropHelper>(list.get(), LListPane::kRows, 0);
        list->mHelper = helper.get();
        return list;
    }
    void TearDown() override
    {
        mLeftHelper.reset();
        mRightHelper.reset();
        mLeft.reset();
        mRight.reset();
        mFrame.reset();
        ProcessEvents();
    }

    // Starts a drag of the left list's selection from its row: the press held until the
    // dragger is made; the drag carries the rows as the payload would, or instead some bytes
    // of the foreign type.
    void StartDragFromLeft(i32 row, HereSource& source, TestClock& clock, const char* foreign)
    {
        mFrame->Press(kLeft.mLeft + 100, kLeft.mTop + 20 * row + 10);
        clock.Advance(0);
        ASSERT_NE(mLeftHelper->Dragger(), nullptr);
        if (foreign) {
            source.mFormats[ScrapMimeType(LScrapType{LStr(foreign), 0}).CStr()] = "rows";
            return;
        }
        LScrapData* data = CopySelectedRows(mLeftPrograms.List(), kProgListItems,
                                            mLeft->Selection(), 1, ProgramType());
        ASSERT_NE(data, nullptr);
        source.Add(*data);
        data->Release();
    }
    void EndDrag() { mFrame->Release(kLeft.mLeft + 100, kLeft.mTop + 10); ProcessEvents(); }

    // The operations a drag answers over boundary b of a list, moving and dropped.
    struct Answers {
        u32 mMove;
        u32 mDrop;
        bool operator==(const Answers&) const = default;
    };
    // Drags the left list's rows, pressed at its row pressed, onto boundary b of list.
    Answers DragLeftRows(const LRegionRef& rows, i32 pressed, const CLRect& list, i32 b,
                         const char* foreign = nullptr)
    {
        TestClock clock;
        mLeft->SetSelection(rows);
        HereSource source;
        StartDragFromLeft(pressed, source, clock, foreign);
        HereDrag drag(*mFrame, source, kAppDragOperations);
        const int x = list.mLeft + 100;
        const int y = list.mTop + b * 20 + 3;
        drag.Enter(x, y);
        Answers answers;
        answers.mMove = drag.Move(x, y);
        answers.mDrop = drag.DropAt(x, y);
        EndDrag();
        return answers;
    }
    static constexpr u32 kAppDragOperations =
        kPlatformDragCopy | kPlatformDragLink | kPlatformDragGeneric | kPlatformDragMove;

    ProgramList mLeftPrograms{{"P0", "P1", "P2", "P3", "P4"}};
    ProgramList mRightPrograms{{"Q0", "Q1", "Q2"}};
    std::unique_ptr<listdrag::DropHostFrame> mFrame;
    std::unique_ptr<RowList> mLeft;
    std::unique_ptr<RowList> mRight;
    std::unique_ptr<CListDragDropHelper> mLeftHelper;
    std::unique_ptr<CListDragDropHelper> mRightHelper;
};

TEST_F(RowDragTest, RowsDraggedWithinTheirListMoveAsOneStep)
{
    Open(false);
    EXPECT_EQ(DragLeftRows(Rows({1, 2}), 1, kLeft, 4),
              (Answers{kPlatformDragMove, kPlatformDragMove}));
    EXPECT_EQ(mLeft->mDropResults, (std::vector<i32>{2}));
    EXPECT_EQ(mLeft->mDropIndex, 2u) << "the first moved row";
    EXPECT_EQ(mLeftPrograms.Names(), (Names{"P0", "P3", "P1", "P2", "P4"}));
    ASSERT_TRUE(mLeftPrograms.mUndo.Undo());
    EXPECT_EQ(mLeftPrograms.Names(), (Names{"P0", "P1", "P2", "P3", "P4"}));
    EXPECT_FALSE(mLeftPrograms.mUndo.CanUndo());
}

TEST_F(RowDragTest, RowsDraggedToAnotherListAreCopiedThere)
{
    Open(false);
    EXPECT_EQ(DragLeftRows(Rows({0, 3}), 0, kRight, 1),
              (Answers{kPlatformDragCopy, kPlatformDragCopy}));
    EXPECT_EQ(mRight->mDropResults, (std::vector<i32>{2}));
    EXPECT_EQ(mRight->mDropIndex, 1u);
    EXPECT_EQ(mRightPrograms.Names(), (Names{"Q0", "P0", "P3", "Q1", "Q2"}));
    EXPECT_EQ(mLeftPrograms.Names(), (Names{"P0", "P1", "P2", "P3", "P4"}))
        << "the source keeps its rows";
}

TEST_F(RowDragTest, AListRefusesAForeignTypeAndAMoveOnlyListRefusesOtherListsRows)
{
    struct Case {
        const char* mWhat;
        bool mRightMoveOnly;
        bool mForeign;
    };
    const Case cases[] = {
        {"a foreign type", false, true},
        {"another list's rows onto a list that only moves", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Open(c.mRightMoveOnly);
        const char* foreign = c.mForeign ? "org.tavrixset.scraptype.TXsSwGrp" : nullptr;
        EXPECT_EQ(DragLeftRows(Rows({1}), 1, kRight, 1, foreign), (Answers{0, 0}));
        EXPECT_FALSE(mRightHelper->IsMarkShown());
        EXPECT_EQ(mRightPrograms.Names(), (Names{"Q0", "Q1", "Q2"}));
        EXPECT_FALSE(mRightPrograms.mUndo.CanUndo());
        TearDown();
    }
}

}  // namespace
