// The view preferences: the four font slots' family and size (one decimal, 12 when missing)
// kept in the preference record and carried through the preference store; a change reaches
// every open window (and an unchanged one none); the dialog in a real window on Qt's offscreen
// platform, worked with real Qt events: a click on a slot's family opens the shared font
// panel at that slot's font, a choice there stores it and shows it, a choice while a modal
// dialog is in front is ignored, Backspace clears the slot, and the panel goes when the dialog
// does. Leaves a picture of the dialog in the test artifacts.

#include "editor/CViewPrefs.h"
#include "editor/CViewPrefsDlg.h"

#include "document/CParamRecords.h"
#include "document/CPrefRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/Params.h"
#include "document/RecordClasses.h"
#include "framework/FontPanel.h"
#include "framework/LEventNames.h"
#include "framework/LFont.h"
#include "framework/LFrame.h"
#include "framework/LWinGC.h"
#include "framework/LWindow.h"
#include "framework/documents/PrefsRecordStore.h"
#include "framework/native/MMachFontPanel.h"
#include "platform/PlatformFontPanel.h"
#include "platform/PlatformFontPanelQt.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformWindowQt.h"
#include "tests/editor/EditorWindowEnvironment.h"
#include "tests/editor/ScopedConfigHome.h"
#include "tests/framework/ResourceIdCheck.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessFor;
using testsupport::ProcessUntil;

// The assignment makes the registration run during static initialization, before any test starts;
// gtest then owns the environment. The lambda registers the record classes before it creates the
// application.
auto* const gEnvironment = testing::AddGlobalTestEnvironment(new EditorWindowEnvironment([] {
    RegisterDocumentRecordClasses();
    return new LApplication;
}));

constexpr u32 kClosableStyle = 3;

// Returns a copy, so the result can outlive the LStr it came from and EXPECT_EQ compares and
// prints characters.
std::string Text(const LStr& text)
{
    return text.CStr();
}

// A window frame with one text pane in the general font (slot 0) that counts the view
// preference notices it gets.
class FontWindow : public LFrame {
public:
    FontWindow() : LFrame(gApplication, nullptr, Spec()), mText(this, 0)
    {
        // The font is fetched and handed to the pane just once. When slot 0 changes later, the
        // pane is not given another font, yet its text measures differently, because a standard
        // font follows its slot.
        LFont general;
        GetStdFont(general, kStdFontGeneral);
        mText.SetFont(general);
        mText.SetText(LStr("Oscillator"));
        mText.SetRect({10, 10, 200, 40});
        SetWindowBounds({300, 300, 520, 360}, nullptr);
    }

    LEvent HandleEvent(LEvent event) override
    {
        // Only notices sent by the one CViewPrefs object count. The event goes on to LFrame in
        // either case, so counting does not keep it from the frame's own handling.
        if (event.Is(CViewPrefs_Changed) && event.mSender == &CViewPrefs::Get())
            ++mChanged;
        return LFrame::HandleEvent(event);
    }

    // Static because the constructor calls it to build the argument for the base class, before any
    // member of FontWindow exists.
    static LFrameSpec Spec()
    {
        LFrameSpec spec;
        spec.Init(LFrameSpec::kOrdinaryWindow, new LWindowStyle(kClosableStyle));
        return spec;
    }

    // Measures anew on each call, so a font change shows up in the next result. The draw context
    // has to be filled in for the pane before the graphics context is built on it.
    i32 TextWidth()
    {
        LDrawContext drawContext;
        LDrawContext::ForPane(drawContext, &mText);
        LPaneGC context(drawContext);
        return mText.PrefWidth(context, 0);
    }

    LTextPane mText;
    // Grows until a test sets it back to 0; tests do so after showing the windows, so that they
    // count only their own changes.
    int mChanged = 0;
};

// CViewPrefs is reached through static functions and works on whichever record was set last. Each
// test therefore points it at the view record of its own new preference tree and detaches it
// afterwards.
class CViewPrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(View(), nullptr);
        CViewPrefs::SetRecord(View());
    }
    void TearDown() override
    {
        // Detached here because mPrefs is destroyed with the fixture, after TearDown; the static
        // preferences must not go on pointing into it.
        CViewPrefs::SetRecord(nullptr);
        ProcessEvents();
    }

    CRecord* View() const { return GetSubRecord(mPrefs.Root(), kPrefView); }
    // Follows the stored layout: view record, then "fonts", then an entry named by the slot number
    // in decimal, so slot 2 is "2". It reads mPrefs directly, whatever record CViewPrefs is using
    // at the time. The result is null when the slot has no entry.
    CRecord* Entry(u32 slot) const
    {
        return GetParamRec(GetParamRec(View(), "fonts"), std::to_string(slot).c_str());
    }

    CRecordRoot mPrefs{NewPrefRecord()};
};

TEST_F(CViewPrefsTest, TheCodeNamesResourcesThatShip)
{
    // The check returns text, and an empty text means that nothing is missing; on a failure gtest
    // prints what came back.
    EXPECT_EQ(CheckResourcesExist({{"CST#", "CVIEWPREFSDLG"},
                                   {"CST#", "CVPFONTLIST"},
                                   {"TLYO", "CVIEWPREFSDLG"},
                                   {"TLYO", "CVPFONTCELL"}}),
              "");
}

TEST_F(CViewPrefsTest, TheFourSlotsRoundTripThroughThePreferenceStore)
{
    struct Case {
        const char* mFamily;
        f32 mSize;
        const char* mStored;  // "pts" as text: one decimal, trailing zero cut
        f32 mRead;
    };
    // One row per slot. 14.26 is stored as "14.3" and read back as 14.3, while 7.04 rounds to 7.0
    // and is stored as "7". If kSlotCount grows, a row must be added: a missing one would be
    // zero-filled and leave a null family.
    const Case cases[CViewPrefs::kSlotCount] = {
        {"DejaVu Serif", 14.26f, "14.3", 14.3f},
        {"DejaVu Sans Mono", 9.5f, "9.5", 9.5f},
        {"DejaVu Sans", 12.0f, "12", 12.0f},
        {"Nimbus Mono PS", 7.04f, "7", 7.0f},
    };
    for (u32 slot = 0; slot < CViewPrefs::kSlotCount; ++slot) {
        CViewPrefs::SetFont(slot, LStr(cases[slot].mFamily), cases[slot].mSize);
        EXPECT_EQ(Text(GetParamString(Entry(slot), "fam", "")), cases[slot].mFamily);
        EXPECT_EQ(Text(GetParamString(Entry(slot), "pts", "")), cases[slot].mStored);
    }

    // A second, new tree to load into, so the values checked at the end can only have come through
    // the store and not from mPrefs. It is declared outside the block because it is read after the
    // block ends.
    CRecordRoot read(NewPrefRecord());
    {
        // One configuration home covers both the save and the load, so the load looks where the
        // save wrote.
        ScopedConfigHome home;
        LPrefsRecordBinding saving;
        saving.mHolder = &mPrefs;
        ASSERT_TRUE(SavePrefsRecord(saving));
        LPrefsRecordBinding loading;
        LoadPrefsRecord(loading, &read, LStr(), nullptr);
    }

    CViewPrefs::SetRecord(GetSubRecord(read.Root(), kPrefView));
    for (u32 slot = 0; slot < CViewPrefs::kSlotCount; ++slot) {
        LStr family;
        f32 size = 0;
        EXPECT_TRUE(CViewPrefs::GetFont(slot, family, size)) << slot;
        EXPECT_EQ(Text(family), cases[slot].mFamily);
        EXPECT_FLOAT_EQ(size, cases[slot].mRead) << slot;
    }
}

TEST_F(CViewPrefsTest, WithoutARecordOrAnEntryASlotIsNotSetAndAMissingSizeIs12)
{
    LStr family;
    f32 size = 0;
    EXPECT_FALSE(CViewPrefs::GetFont(1, family, size)) << "no \"fonts\" yet";

    // Built by hand because SetFont would write "pts" along with "fam", and the default size would
    // never be needed.
    CRecord* entry = GetOrAddParamRec(GetOrAddParamRec(View(), nullptr, "fonts"), nullptr, "1");
    SetParam(entry, nullptr, "fam", LStr("DejaVu Serif"));
    EXPECT_TRUE(CViewPrefs::GetFont(1, family, size));
    EXPECT_EQ(Text(family), "DejaVu Serif");
    EXPECT_EQ(size, 12.0f) << "no \"pts\"";
    // "fonts" exists by now, so this covers a missing entry, where the first check covered a
    // missing list.
    EXPECT_FALSE(CViewPrefs::GetFont(2, family, size)) << "no entry for the slot";

    CViewPrefs::SetRecord(nullptr);
    EXPECT_FALSE(CViewPrefs::GetFont(1, family, size));
    CViewPrefs::SetFont(3, LStr("DejaVu Sans"), 20);
    CViewPrefs::SetRecord(View());
    EXPECT_EQ(Entry(3), nullptr) << "a write without a record does nothing";
}

TEST_F(CViewPrefsTest, ClearingAFamilyRemovesItStoresSize0AndGivesTheStandardFontBack)
{
    LFont general;
    GetStdFont(general, kStdFontGeneral);
    // Kept as a string because general itself changes with the slot; the last line compares
    // against this copy.
    const std::string standard = Text(general.FamilyName());
    CViewPrefs::SetFont(0, LStr("DejaVu Serif"), 20.5f);
    EXPECT_EQ(Text(general.FamilyName()), "DejaVu Serif");
    EXPECT_EQ(general.PointSize(), 20.5) << "the decimal reaches the font";

    CViewPrefs::SetFont(0, LStr(), 0);
    // The entry outlives the clearing, with "fam" gone and "pts" at "0". An existing entry is
    // therefore not enough to make a slot count as set.
    EXPECT_EQ(FindParam(Entry(0), "fam", nullptr), -1);
    EXPECT_EQ(Text(GetParamString(Entry(0), "pts", "")), "0");
    LStr family;
    f32 size = 1;
    EXPECT_FALSE(CViewPrefs::GetFont(0, family, size));
    EXPECT_EQ(Text(general.FamilyName()), standard);
}

TEST_F(CViewPrefsTest, AChangeReachesEveryOpenWindowAndTheSameFontAgainNone)
{
    FontWindow first;
    FontWindow second;
    first.Show();
    second.Show();
    ASSERT_TRUE(ProcessUntil([&] { return second.Window()->IsVisible(); }));
    // Showing the windows is over, so the counts below come from the preference changes alone.
    first.mChanged = second.mChanged = 0;
    const i32 before = first.TextWidth();

    // No events are processed between this call and the checks, so the notice has to arrive before
    // SetFont returns.
    CViewPrefs::SetFont(0, LStr("DejaVu Serif"), 30);
    EXPECT_EQ(first.mChanged, 1);
    EXPECT_EQ(second.mChanged, 1);
    EXPECT_GT(first.TextWidth(), before) << "the text measures in the new font";
    EXPECT_EQ(second.TextWidth(), first.TextWidth());

    // 30.02 rounds to one decimal as 30.0, which is stored as "30", the text already there. The
    // comparison is thus made on the rounded size, not on the number passed in.
    CViewPrefs::SetFont(0, LStr("DejaVu Serif"), 30.02f);
    EXPECT_EQ(first.mChanged, 1) << "stored as it was: nobody is told";
    // The font is the same but the slot is another one, so this is a change. The windows are told
    // although their text uses slot 0: the count goes from 1 to 2.
    CViewPrefs::SetFont(1, LStr("DejaVu Serif"), 30);
    EXPECT_EQ(second.mChanged, 2);

    // This is the record already in use, and the windows are still told: setting a record does not
    // compare it with the old one.
    CViewPrefs::SetRecord(View());
    EXPECT_EQ(first.mChanged, 3) << "a new record tells every window too";
}

// ---- The dialog --------------------------------------------------------------------------

PlatformFontPanelWidgets Panel()
{
    return PlatformFontPanelAccess::Widgets(PlatformFontPanel::Shared());
}

// Tests the pointer first because there may be no shared panel yet. It is also passed to
// ProcessUntil as the condition to wait for.
bool PanelShown()
{
    return PlatformFontPanel::Shared() && PlatformFontPanel::Shared()->IsVisible();
}

// Clicks through the window, as a user would. The row is scrolled into view first, since a row
// outside the viewport has no point to click. A failed assertion leaves only this function, and
// the calling test goes on.
void ClickRow(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    list->scrollToItem(items.front());
    QWidget* window = list->window();
    // The row's rectangle is in viewport coordinates but the click goes to the whole window, so
    // its centre is mapped from one to the other.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      list->viewport()->mapTo(window, list->visualItemRect(items.front()).center()));
}

// Adds the dialog and a second open window to the preference fixture. The second window shows
// whether a choice made in the dialog reaches the rest of the program.
class CViewPrefsDlgTest : public CViewPrefsTest {
protected:
    void SetUp() override
    {
        CViewPrefsTest::SetUp();
        mOther.Show();
        ASSERT_TRUE(ProcessUntil([&] { return mOther.Window()->IsVisible(); }));
        mDialog = std::make_unique<CViewPrefsDlg>(gApplication);
        mDialog->Show();
        // The dialog is shown last and must be the key window before a test sends it clicks and
        // keys.
        ASSERT_TRUE(ProcessUntil([&] { return mDialog->Window()->Native()->IsKey(); }));
        ProcessFor(200);
    }
    void TearDown() override
    {
        // The order matters: the dialog goes first, pending events then let the panel close, and
        // only after that check does the base class detach the record the dialog worked on.
        mDialog.reset();
        ProcessEvents();
        EXPECT_FALSE(PanelShown()) << "the panel goes with the dialog";
        CViewPrefsTest::TearDown();
    }

    QWindow* Handle() { return PlatformWindowAccess::Widget(mDialog->Window()->Native())->windowHandle(); }
    // The window point of the middle of slot's family field.
    QPoint FamilyPoint(u32 slot)
    {
        // The row's rectangle comes from the list and the field's place within a row from the
        // prototype cell, so the two are added. With a row at left 10 and a field from 20 to 120,
        // x is 10 + 70 = 80. The sum is in content coordinates and is mapped to the window, where
        // Handle() receives the click.
        CVPFontList& list = mDialog->List();
        const CLRect item = list.ItemRect({0, i32(slot)});
        const CLRect field = static_cast<CVPFontCell*>(list.GetPrototypeCell())->mFamily.Rect();
        QWidget* content = PlatformWindowAccess::ContentWidget(mDialog->Window()->Native());
        return content->mapTo(content->window(),
                              QPoint(item.mLeft + (field.mLeft + field.mRight) / 2,
                                     item.mTop + (field.mTop + field.mBottom) / 2));
    }
    CVPFontCell* Cell(u32 slot)
    {
        return static_cast<CVPFontCell*>(mDialog->List().FindCell({0, i32(slot)}, false));
    }
    void Shot(const char* name)
    {
        // Grabs the window from its screen by id, so the picture holds what was really displayed.
        QWidget* widget = PlatformWindowAccess::Widget(mDialog->Window()->Native());
        SaveArtifact(PlatformImageAccess::Make(widget->screen()->grabWindow(widget->winId()).toImage()),
                     name);
    }

    FontWindow mOther;
    std::unique_ptr<CViewPrefsDlg> mDialog;
};

TEST_F(CViewPrefsDlgTest, AClickOnAFamilyOpensThePanelAndAChoiceIsStoredShownAndFollowed)
{
    FontWindow& other = mOther;
    Shot("view-prefs-dialog-start");

    QTest::mouseClick(Handle(), Qt::LeftButton, {}, FamilyPoint(1));
    ASSERT_TRUE(ProcessUntil(PanelShown)) << "the click opened the panel";
    // Slot 1 has no stored font in this test, so the panel has to start at the standard font that
    // the slot replaces, here the application font.
    LFont application;
    GetStdFont(application, kStdFontApplication);
    ASSERT_NE(Panel().mFamilies->currentItem(), nullptr);
    EXPECT_EQ(Panel().mFamilies->currentItem()->text().toStdString(),
              Text(application.FamilyName())) << "at the slot's standard font";
    EXPECT_TRUE(Panel().mSize->isVisible());
    EXPECT_FALSE(Panel().mFaces->isVisible()) << "the size mode only";

    other.mChanged = 0;
    // Family and size are two separate choices, and each is stored at once without a confirming
    // step, which is why two notices are expected below.
    ClickRow(Panel().mFamilies, QStringLiteral("DejaVu Serif"));
    ClickRow(Panel().mSizes, QStringLiteral("18"));
    LStr family;
    f32 size = 0;
    ASSERT_TRUE(CViewPrefs::GetFont(1, family, size));
    EXPECT_EQ(Text(family), "DejaVu Serif");
    EXPECT_EQ(size, 18.0f);
    EXPECT_EQ(other.mChanged, 2) << "each choice reached the other window";
    EXPECT_EQ(Text(Cell(1)->mFamily.Text()), "DejaVu Serif");
    EXPECT_TRUE(Cell(1)->mFamily.HasFlags(LPane::kFocused)) << "the field has the focus again";
    EXPECT_EQ(Text(Cell(0)->mFamily.Text()), "") << "other slots are left alone";
    ProcessFor(150);
    Shot("view-prefs-dialog-chosen");

    // While a modal dialog is in front the panel's choices are ignored.
    LModalDialog modal(gApplication, nullptr, [] {
        LFrameSpec spec;
        spec.Init(LFrameSpec::kModalDialog, new LWindowStyle(0));
        return spec;
    }());
    modal.SetWindowBounds({500, 500, 700, 600}, nullptr);
    modal.Show();
    ASSERT_TRUE(ProcessUntil([&] { return modal.Window()->IsVisible(); }));
    const QList<QListWidgetItem*> mono =
        Panel().mFamilies->findItems(QStringLiteral("DejaVu Sans Mono"), Qt::MatchExactly);
    ASSERT_FALSE(mono.isEmpty());
    // The row is changed through the widget and not by a click, so the choice reaches the panel
    // whatever the modal window does with mouse input. What is tested is that the choice is then
    // not stored.
    Panel().mFamilies->setCurrentItem(mono.front());
    ProcessEvents();
    ASSERT_TRUE(CViewPrefs::GetFont(1, family, size));
    EXPECT_EQ(Text(family), "DejaVu Serif");
    modal.Hide();
    ProcessEvents();
}

TEST_F(CViewPrefsDlgTest, BackspaceInAFamilyClearsTheSlot)
{
    CViewPrefs::SetFont(2, LStr("DejaVu Sans Mono"), 11);
    // The font was set by a direct call and not through the dialog, so the list is refreshed
    // before its field is clicked.
    mDialog->List().RefreshAll();
    // The click does two jobs: it opens the panel at the stored font and puts the focus in the
    // field that Backspace is to clear.
    QTest::mouseClick(Handle(), Qt::LeftButton, {}, FamilyPoint(2));
    ASSERT_TRUE(ProcessUntil(PanelShown));
    ASSERT_NE(Panel().mFamilies->currentItem(), nullptr);
    EXPECT_EQ(Panel().mFamilies->currentItem()->text(), QStringLiteral("DejaVu Sans Mono"))
        << "at the slot's stored font";
    EXPECT_EQ(Panel().mSize->value(), 11.0);
    // On Qt's offscreen platform the panel takes the activation when it shows; the key still
    // goes to the dialog's window, as the window system delivers it.
    QTest::keyClick(Handle(), Qt::Key_Backspace);
    ProcessEvents();
    LStr family;
    f32 size = 0;
    // The clearing is checked in three places: what CViewPrefs reports, what the record holds and
    // what the cell shows.
    EXPECT_FALSE(CViewPrefs::GetFont(2, family, size));
    EXPECT_EQ(FindParam(Entry(2), "fam", nullptr), -1);
    EXPECT_EQ(Text(Cell(2)->mFamily.Text()), "");
}

}  // namespace
