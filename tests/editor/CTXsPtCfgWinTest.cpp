// The part configuration window in a real panel on Qt's offscreen platform, with the shipped
// resources and real Qt mouse and key events: it shows the one part it is given (label, memo,
// form, input rows) or only its title; typing into the memo is one undo step; an input value
// is written on Return or Enter and when its field loses the focus, never on other keys; a
// mixer's channel count changes its rows and the window fits them; edits elsewhere and undo
// show at once; a deleted part empties the window and takes no value typed for it; the
// window's place is kept in the preferences. Screenshots of two part types.

#include "controls/CEqCtl.h"
#include "document/CPrefRecords.h"
#include "document/CRecordClass.h"
#include "document/CSetRecords.h"
#include "document/Params.h"
#include "document/PartTypes.h"
#include "document/PrefValues.h"
#include "document/SetEditing.h"
#include "editor/CEqForm.h"
#include "editor/CTXsPartCfgFrame.h"
#include "editor/CTXsPtCfgWin.h"
#include "framework/LEventNames.h"

#include "tests/controls/DialogTestSupport.h"
#include "tests/editor/SetViewRig.h"
#include "tests/framework/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using setview::TestSetDoc;
using testsupport::ProcessEvents;

auto* const gResources = testing::AddGlobalTestEnvironment(new FrameResources({}));
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

std::string Str(const LStr& text)
{
    return std::string(text.CStr(), text.Length());
}

// The preferences as the application holds them: a PREF record whose document list holds the
// document's entry.
struct TestPrefs {
    TestPrefs() : mHolder(NewPrefRecord())
    {
        InsertListRecord(mHolder.Root(), nullptr, kPrefDocuments, 0,
                         NewRecord(FindRecordClass(kFamilyYTXS, kKindPRDC)));
    }
    CRecord* DocRef() const { return GetListItem(mHolder.Root(), kPrefDocuments, 0); }
    CRecord* Misc() const { return GetSubRecord(mHolder.Root(), kPrefMisc); }

    CRecordRoot mHolder;
};

// Where the document stands in the window's chain: its undo queue first, then the
// application, which hands unused events back to their senders.
class DocStandIn : public LHandler {
public:
    explicit DocStandIn(CUndoQ& undo) : LHandler(gApplication), mUndo(undo) {}

    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(CUndoStrm_Find))
            return mUndo.HandleEvent(event);
        return LHandler::HandleEvent(event);
    }

private:
    CUndoQ& mUndo;
};

// Every shown child inside the window and none on another; an empty area (no form, no
// inputs) takes no room.
void ExpectTidyLayout(const LFrame& win)
{
    const CLRect frame{0, 0, win.Rect().Width(), win.Rect().Height()};
    std::vector<const LPane*> shown;
    for (const LPane* a = win.Children().Front(); a; a = SSListOf<LPane>::Next(a))
        if (a->HasFlags(LPane::kShown) && !a->Rect().IsEmpty())
            shown.push_back(a);
    for (size_t i = 0; i < shown.size(); ++i) {
        const CLRect& r = shown[i]->Rect();
        EXPECT_TRUE(r.mLeft >= 0 && r.mTop >= 0 && r.mRight <= frame.mRight &&
                    r.mBottom <= frame.mBottom)
            << r << " outside " << frame;
        for (size_t k = i + 1; k < shown.size(); ++k)
            EXPECT_FALSE(r.Intersects(shown[k]->Rect())) << r << " and " << shown[k]->Rect();
    }
}

class CTXsPtCfgWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mContext.mRoot = mDoc.mHolder.Root();
        mContext.mDocRef = mPrefs.DocRef();
    }
    void TearDown() override
    {
        mWin.reset();
        ProcessEvents();
    }

    // The window with the document's undo queue as its next handler, shown and settled for
    // clicks.
    CTXsPtCfgWin& Open()
    {
        mWin = std::make_unique<CTXsPtCfgWin>(&mDocHandler, nullptr, mContext);
        mWin->Show();
        EXPECT_TRUE(testsupport::ProcessUntil([&] { return mWin->Window()->Native()->IsKey(); }));
        testsupport::ProcessFor(MWindowView::kFirstMouseMs + 50);
        return *mWin;
    }
    CRecord* AddPart(u32 type, i32 x = 0)
    {
        const i32 index = NewPartAt(mDoc.Set(), nullptr, type, x, 0);
        EXPECT_GE(index, 0);
        return mDoc.Part(u32(index));
    }

    // A click at a point of the window's content.
    void ClickAt(const CLPoint& p)
    {
        QWidget* content = PlatformWindowAccess::ContentWidget(mWin->Window()->Native());
        QTest::mouseClick(dialogtest::Handle(*mWin), Qt::LeftButton, {},
                          content->mapTo(content->window(), QPoint(p.mX, p.mY)));
        ProcessEvents();
    }
    void ClickOn(const LPane& pane)
    {
        const CLRect& r = pane.Rect();
        ClickAt({(r.mLeft + r.mRight) / 2, (r.mTop + r.mBottom) / 2});
    }
    // Near the right end of a row of the inputs: inside its value field.
    void ClickOnInput(i32 row)
    {
        const CLRect r = mWin->Inputs().ItemRect({0, row});
        ClickAt({r.mRight - 12, (r.mTop + r.mBottom) / 2});
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(dialogtest::Handle(*mWin), *c);
        ProcessEvents();
    }
    void Key(Qt::Key key)
    {
        QTest::keyClick(dialogtest::Handle(*mWin), key);
        ProcessEvents();
    }

    std::string Input(const CRecord* part, u32 i)
    {
        const auto* values = static_cast<const LStr*>(GetArrayData(part, kPartInputs));
        return i < GetArrayLength(part, kPartInputs) ? Str(values[i]) : "(none)";
    }
    // What the inputs list shows for a row: its name and value, through the cell that shows it.
    std::pair<std::string, std::string> Row(i32 row)
    {
        CTXsPtInList& list = mWin->Inputs();
        LListCell* cell = list.FindCell({0, row}, true);
        if (!cell) {
            cell = list.GetPrototypeCell();
            if (!list.FillCell(cell, {0, row}))
                return {"(empty)", ""};
        }
        auto* c = static_cast<CTXsPtInCell*>(cell);
        return {Str(c->Name().Text()), Str(c->Value().GetText())};
    }
    // A user's edit of a form control.
    void UserSets(const char* id, const char* value)
    {
        ASSERT_NE(mWin->Controls(), nullptr);
        CEqCtl* control = mWin->Controls()->Form().FindById(LStr(id));
        ASSERT_NE(control, nullptr) << id;
        control->SetValue(LStr(value));
        DispatchEvent(LEvent::Make(CEqCtl_Change, control, control->Next()));
        ProcessEvents();
    }
    std::vector<bool> Shown()
    {
        std::vector<bool> shown;
        for (LPane* pane : std::initializer_list<LPane*>{&mWin->Label(), &mWin->MemoCaption(),
                                                         &mWin->Memo(), &mWin->InputsCaption(),
                                                         &mWin->Inputs()})
            shown.push_back(pane->HasFlags(LPane::kShown));
        return shown;
    }

    TestSetDoc mDoc;
    DocStandIn mDocHandler{mDoc.mUndo};
    TestPrefs mPrefs;
    CTXsDocContext mContext;
    std::unique_ptr<CTXsPtCfgWin> mWin;
};

const std::vector<bool> kAllShown(5, true);
const std::vector<bool> kNoneShown(5, false);

TEST_F(CTXsPtCfgWinTest, OnePartShowsItsLabelMemoFormAndInputsAndNonePartShowsOnlyTheTitle)
{
    CRecord* vco = AddPart(kPartTypeVCO0);
    CRecord* out = AddPart(kPartTypeOUT0, 200);
    SetStringField(vco, nullptr, kPartMemo, LStr("lead"), false);
    CTXsPtCfgWin& win = Open();
    EXPECT_EQ(Shown(), kNoneShown) << "made without a part";
    EXPECT_EQ(dialogtest::TopWidget(win)->windowTitle().toStdString(), "Part Configuration");
    const CLRect empty = win.GetWindowRect();

    win.SetConfiguredPart(vco);
    EXPECT_EQ(Shown(), kAllShown);
    EXPECT_EQ(Str(win.Label().Text()), Str(GetPartLabel(vco)));
    EXPECT_EQ(Str(win.Memo().GetText()), "lead");
    EXPECT_EQ(Str(win.MemoCaption().Text()), "Memo");
    EXPECT_EQ(Str(win.InputsCaption().Text()), "Inputs");
    ASSERT_NE(win.Controls(), nullptr);
    EXPECT_EQ(win.Controls()->Part(), vco);
    EXPECT_NE(win.Controls()->Form().FindById(LStr("sync")), nullptr);
    const u32 inputs = GetArrayLength(vco, kPartInputs);
    ASSERT_GT(inputs, 1u);
    EXPECT_EQ(win.Inputs().Rows(), i32(inputs));
    for (u32 i = 0; i < inputs; ++i)
        EXPECT_EQ(Row(i32(i)), std::make_pair(Str(GetPartInputName(vco, i)), Input(vco, i))) << i;
    ExpectTidyLayout(win);
    EXPECT_GT(win.GetWindowRect().Height(), empty.Height() + 100) << "fitted to the part";

    // The close box only hides the window; it keeps its part.
    dialogtest::Do(win, dialogtest::Act::kCloseBox);
    ProcessEvents();
    EXPECT_FALSE(win.HasFlags(LPane::kWindowShown));
    EXPECT_EQ(win.ConfiguredPart(), vco);
    win.Show();
    ProcessEvents();

    // A type without a form: the rest of the window works.
    win.SetConfiguredPart(out);
    EXPECT_EQ(win.Controls(), nullptr);
    EXPECT_EQ(Shown(), kAllShown);
    EXPECT_EQ(win.Inputs().Rows(), i32(GetArrayLength(out, kPartInputs)));
    ExpectTidyLayout(win);

    // Two parts selected: the document gives none.
    for (CRecord* part : {vco, out})
        SetU8Field(part, nullptr, kPartSelected, 1, false);
    ASSERT_EQ(SingleSelectedPart(mDoc.Set()), nullptr);
    win.SetConfiguredPart(SingleSelectedPart(mDoc.Set()));
    EXPECT_EQ(Shown(), kNoneShown);
    EXPECT_EQ(win.Controls(), nullptr);
    EXPECT_EQ(win.Inputs().Rows(), 0);
    EXPECT_EQ(win.GetWindowRect().Height(), empty.Height()) << "only the title again";
}

TEST_F(CTXsPtCfgWinTest, TypingIntoTheMemoIsOneUndoStepAndEditsElsewhereShow)
{
    CRecord* vco = AddPart(kPartTypeVCO0);
    CTXsPtCfgWin& win = Open();
    win.SetConfiguredPart(vco);
    ClickOn(win.Memo());
    ASSERT_TRUE(win.Memo().IsEditing());
    Type("warm");
    Type(" pad");
    EXPECT_EQ(Str(GetStringField(vco, kPartMemo)), "warm pad") << "written as typed";

    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(Str(GetStringField(vco, kPartMemo)), "") << "the whole typing in one step";
    EXPECT_EQ(Str(win.Memo().GetText()), "");
    EXPECT_FALSE(mDoc.mUndo.CanUndo());
    ASSERT_TRUE(mDoc.mUndo.Redo());
    EXPECT_EQ(Str(win.Memo().GetText()), "warm pad");

    // Another window's edits: the memo, and the label when the part's number changes.
    SetStringField(vco, nullptr, kPartMemo, LStr("from elsewhere"), false);
    EXPECT_EQ(Str(win.Memo().GetText()), "from elsewhere");
    AddPart(kPartTypeVCO0, 200);
    NumberPartsByType(mDoc.Set());
    EXPECT_EQ(Str(win.Label().Text()), Str(GetPartLabel(vco)));
    EXPECT_NE(Str(win.Label().Text()), "VCO") << "numbered among two";
}

TEST_F(CTXsPtCfgWinTest, AnInputIsWrittenOnReturnOrEnterAndWhenItsFieldLosesTheFocus)
{
    CRecord* vco = AddPart(kPartTypeVCO0);
    CTXsPtCfgWin& win = Open();
    win.SetConfiguredPart(vco);
    ASSERT_GE(win.Inputs().Rows(), 3);
    const std::string before0 = Input(vco, 0), before1 = Input(vco, 1), before2 = Input(vco, 2);

    struct Case {
        const char* what;
        i32 row;
        Qt::Key end;  // Qt::Key_unknown: the focus moves to the memo
        std::string expect;
    } cases[] = {
        {"Return", 0, Qt::Key_Return, "0.5"},
        {"Enter", 1, Qt::Key_Enter, "0.25"},
        {"losing the focus", 2, Qt::Key_unknown, "0.125"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickOnInput(c.row);
        LListCell* cell = win.Inputs().FocusedCell();
        ASSERT_NE(cell, nullptr);
        LAsciiEditText& field = static_cast<CTXsPtInCell*>(cell)->Value();
        ASSERT_TRUE(field.IsEditing());
        ASSERT_EQ(Str(field.GetText()), "") << "a new part's inputs are empty";
        Type(c.expect.c_str());
        Key(Qt::Key_Left);
        Key(Qt::Key_Right);
        EXPECT_NE(Input(vco, u32(c.row)), c.expect) << "typing and other keys write nothing";
        if (c.end == Qt::Key_unknown)
            ClickOn(win.Memo());
        else
            Key(c.end);
        EXPECT_EQ(Input(vco, u32(c.row)), c.expect);
        EXPECT_EQ(Row(c.row).second, c.expect);
    }
    // Each write is one undo step, shown at once.
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(Input(vco, 2), before2);
    EXPECT_EQ(Row(2).second, before2);
    ASSERT_TRUE(mDoc.mUndo.Undo());
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(Input(vco, 0), before0);
    EXPECT_EQ(Input(vco, 1), before1);
    EXPECT_FALSE(mDoc.mUndo.CanUndo());

    // A change from elsewhere refreshes its row.
    LStr value("7");
    SetArrayItem(vco, nullptr, kPartInputs, 1, &value, false);
    EXPECT_EQ(Row(1).second, "7");

    // A value typed for one part goes to that part when the window moves on to another.
    CRecord* other = AddPart(kPartTypeVCO0, 200);
    const std::string otherBefore = Input(other, 1);
    ClickOnInput(1);
    ASSERT_NE(win.Inputs().FocusedCell(), nullptr);
    Type("2");
    win.SetConfiguredPart(other);
    EXPECT_EQ(Input(vco, 1), "72");
    EXPECT_EQ(Input(other, 1), otherBefore);
    EXPECT_EQ(Row(1).second, otherBefore);
}

// A mixer's channel count, set in its form, adds or removes input rows, the window fits them,
// and one undo brings count, rows and window size back.
TEST_F(CTXsPtCfgWinTest, AMixersChannelCountChangesItsRowsAndTheWindowFitsThem)
{
    CRecord* mixer = AddPart(kPartTypeMIX0);
    CTXsPtCfgWin& win = Open();
    win.SetConfiguredPart(mixer);
    const i32 rows = win.Inputs().Rows();
    ASSERT_EQ(rows, i32(GetArrayLength(mixer, kPartInputs)));
    const i32 height = win.GetWindowRect().Height();

    UserSets("ins", "3");
    const i32 more = i32(GetArrayLength(mixer, kPartInputs));
    ASSERT_GT(more, rows);
    EXPECT_EQ(win.Inputs().Rows(), more);
    EXPECT_EQ(win.GetWindowRect().Height(), height + (more - rows) * win.Inputs().ItemHeight());
    EXPECT_EQ(Row(more - 1).first, Str(GetPartInputName(mixer, u32(more - 1))));
    ExpectTidyLayout(win);

    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(win.Inputs().Rows(), rows);
    EXPECT_EQ(win.GetWindowRect().Height(), height);
    EXPECT_EQ(Str(win.Controls()->Form().FindById(LStr("ins"))->GetValue()),
              Str(GetParamString(GetPartParams(mixer), "ins", "1")));
}

TEST_F(CTXsPtCfgWinTest, DeletingThePartEmptiesTheWindowAndTakesNoValueTypedForIt)
{
    // A value typed but not yet written when the part goes: in an input, in the form's number
    // field. Either field writes it as it loses the focus, which must not reach a part on its
    // way out of the set.
    for (const bool inForm : {false, true}) {
        SCOPED_TRACE(inForm ? "the form's field" : "an input");
        CRecord* mixer = AddPart(kPartTypeMIX0, 200);
        const u32 index = mDoc.PartCount() - 1;
        CTXsPtCfgWin& win = Open();
        win.SetConfiguredPart(mixer);
        if (inForm) {
            ASSERT_NE(win.Controls(), nullptr);
            LPane* field = win.Controls()->Form().FindById(LStr("ins"))->GetPane();
            CLRect r = field->Rect();
            for (const LPane* c = field->Container(); c && c != &win; c = c->Container())
                r.Offset(c->Rect().mLeft, c->Rect().mTop);
            ClickAt({(r.mLeft + r.mRight) / 2, (r.mTop + r.mBottom) / 2});
            ASSERT_TRUE(static_cast<LEditText*>(field)->IsEditing());
        } else {
            ClickOnInput(0);
            ASSERT_NE(win.Inputs().FocusedCell(), nullptr);
        }
        Type("3");
        const std::string keptInput = Input(mixer, 0);
        const u32 keptInputs = GetArrayLength(mixer, kPartInputs);

        DeleteListRecord(mDoc.Set(), &mDoc.mUndo, kSetParts, index);
        EXPECT_EQ(win.ConfiguredPart(), nullptr);
        EXPECT_EQ(win.Controls(), nullptr);
        EXPECT_EQ(win.Inputs().Rows(), 0);
        EXPECT_EQ(Shown(), kNoneShown);
        ProcessEvents();

        // One undo step, the deletion; undoing it brings the part back as it was.
        ASSERT_TRUE(mDoc.mUndo.Undo());
        EXPECT_FALSE(mDoc.mUndo.CanUndo()) << "nothing was recorded for the part on its way out";
        ASSERT_EQ(mDoc.PartCount(), index + 1);
        EXPECT_EQ(Input(mDoc.Part(index), 0), keptInput);
        EXPECT_EQ(GetArrayLength(mDoc.Part(index), kPartInputs), keptInputs);
        mWin.reset();
    }
}

TEST_F(CTXsPtCfgWinTest, TheWindowsPlaceIsKeptInThePreferences)
{
    Open();
    const CLRect place{300, 220, 300 + mWin->GetWindowRect().Width(),
                       220 + mWin->GetWindowRect().Height()};
    mWin->PlaceWindow(place);
    ProcessEvents();
    const CLRect placed = mWin->GetWindowRect();
    mWin.reset();
    const CPrefRect stored = ReadRectPref(mPrefs.Misc(), CTXsPtCfgWin::kPlacePref);
    EXPECT_EQ((CLRect{stored.mLeft, stored.mTop, stored.mRight, stored.mBottom}), placed);

    WriteRectPref(mPrefs.Misc(), CTXsPtCfgWin::kPlacePref, {410, 330, 700, 500});
    Open();
    EXPECT_EQ(mWin->GetWindowRect().mLeft, 410);
    EXPECT_EQ(mWin->GetWindowRect().mTop, 330);

    // Without preferences the window keeps the place its layout gives.
    mWin.reset();
    mContext.mDocRef = nullptr;
    Open();
    EXPECT_NE(mWin->GetWindowRect().mLeft, 410);
}

TEST_F(CTXsPtCfgWinTest, ScreenshotsOfTwoPartTypes)
{
    CRecord* pot = AddPart(kPartTypePOT0);
    CRecord* vco = AddPart(kPartTypeVCO0, 200);
    SetStringField(vco, nullptr, kPartMemo, LStr("bass oscillator"), false);
    CTXsPtCfgWin& win = Open();
    const struct {
        CRecord* part;
        const char* shot;
    } shots[] = {{vco, "part-config-vco"}, {pot, "part-config-pot"}};
    for (const auto& s : shots) {
        win.SetConfiguredPart(s.part);
        ProcessEvents();
        testsupport::ProcessFor(80);
        ExpectTidyLayout(win);
        dialogtest::SaveShot(win, s.shot);
    }
}

}  // namespace
