// The shared font panel on Qt's offscreen platform, worked with real Qt events through the
// window system's entry points: a modal run gives the chosen family and size, a cancelled one
// leaves the record and reports the way back, the modeless panel follows the font of each
// caller and reports the user's changes to its owner, and the attribute flags offer exactly
// their modes in a window whose parts neither overlap nor are clipped.

#include "framework/FontPanel.h"
#include "framework/native/MMachFontPanel.h"
#include "platform/PlatformFontPanelQt.h"
#include "platform/PlatformFontQt.h"
#include "platform/PlatformImageQt.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessUntil;

// What an owner heard from the panel.
struct Owner {
    // Kept in the order heard; the tests compare the count as well as the contents, so a stray
    // report fails them.
    std::vector<LFontRecord> mChanges;
    std::function<void()> mOnChange; // run after each change is kept
};

// Passed to RunFontPanel and CloseFontPanel together with an Owner pointer. That pair tells the
// panel whom to report to and who is closing it, so ref must be the same Owner in both calls.
void Heard(void* ref, const LFontRecord& font, u32 reason)
{
    auto* owner = static_cast<Owner*>(ref);
    EXPECT_EQ(reason, kFontPanelFontChanged);
    // Kept before the hook runs, so a hook that closes the panel in the middle of the report still
    // leaves this change counted.
    owner->mChanges.push_back(font);
    if (owner->mOnChange)
        owner->mOnChange();
}

// With the default empty name the panel has to find the font by family; a name given here takes
// precedence over the family.
LFontRecord Record(const char* family, f32 size, const char* name = "")
{
    LFontRecord record;
    record.mName = LStr(name);
    record.mFamily = LStr(family);
    record.mSize = size;
    return record;
}

std::string Text(const LStr& text)
{
    return text.CStr();
}

PlatformFontPanel* Panel()
{
    return PlatformFontPanel::Shared();
}

PlatformFontPanelWidgets Parts()
{
    return PlatformFontPanelAccess::Widgets(Panel());
}

// This is the font as requested. Tests that need the family or style actually matched on this
// system pass it through QFontInfo.
QFont Shown()
{
    return PlatformFontAccess::Get(Panel()->SelectedFont());
}

// A click on a widget of the panel, delivered to its window as the window system does.
void Click(QWidget* widget, QPoint at)
{
    // The position is in the widget's own coordinates and is mapped to the window's, because the
    // event goes to the native window. A window that has not been created yet has no handle, so
    // the panel must be up before a click.
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
}

// The assertion leaves this helper but not the test that called it: a missing row is recorded as a
// fatal failure and the caller's next steps still run.
void ClickRow(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    // A row scrolled out of view has a rectangle outside the viewport, and a click at its centre
    // would miss the list.
    list->scrollToItem(items.front());
    // visualItemRect is in viewport coordinates, so the click is mapped from the viewport and not
    // from the list, whose frame would shift it.
    Click(list->viewport(), list->visualItemRect(items.front()).center());
}

// Types a size into the size field and presses Return.
void TypeSize(double points)
{
    QDoubleSpinBox* field = Parts().mSize;
    // Near the left edge, to land in the text rather than on the step buttons, which usual
    // left-to-right styles put at the right.
    Click(field, QPoint(8, field->height() / 2));
    QWindow* window = field->window()->windowHandle();
    // Selects the old value, so that the first typed character replaces it instead of being
    // inserted into it.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    // The field reads numbers in the default locale, so the decimal sign must come from it too:
    // 15.5 is typed as "15.5" or, in a locale with a decimal comma, as "15,5".
    for (const QChar c : QLocale().toString(points, 'f', 1))
        QTest::keyClick(window, c.toLatin1());
    // Commits the typed value. In a modal run the same key also answers OK, so no step on the
    // panel should follow this call there.
    QTest::keyClick(window, Qt::Key_Return);
}

void SaveShot(const std::string& name)
{
    SaveArtifact(PlatformImageAccess::Make(Parts().mWindow->grab().toImage()), name);
}

// The panel is one shared object that outlives each test, so the fixture checks that it exists
// beforehand and that it is closed and released afterwards.
class FontPanelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(Panel(), nullptr); }
    void TearDown() override
    {
        // Either owner may have been the last to run the panel. Closing for both covers each case,
        // since a close by someone who does not own the panel leaves it as it is.
        CloseFontPanel(&mOwner, &Heard);
        CloseFontPanel(&mOther, &Heard);
        ProcessEvents();
        EXPECT_EQ(MMachFontPanel::Current(), nullptr);
        EXPECT_FALSE(Panel()->IsVisible());
    }

    // Runs the panel modal; steps run inside the run once the panel is up. The run is ended
    // (and the test fails) when it lasts longer than the time box.
    u32 RunModal(LFontRecord& record, u32 flags, const std::function<void()>& steps)
    {
        bool timedOut = false;
        // RunFontPanel does not return until the modal run is over, so the steps are queued first
        // and fire from the event loop inside the run. If the panel does not come up in time they
        // are skipped, and the time box ends the run.
        QTimer::singleShot(0, [&] {
            if (ProcessUntil([] { return Panel()->IsRunningModal() && Panel()->IsVisible(); }))
                steps();
        });
        QTimer box;
        box.setSingleShot(true);
        QObject::connect(&box, &QTimer::timeout, [&] {
            // Ordering the panel out ends the run, so RunFontPanel returns and the expectation
            // below reports the failure instead of the test hanging.
            if (Panel()->IsRunningModal()) {
                timedOut = true;
                Panel()->OrderOut();
            }
        });
        box.start(testsupport::kWindowTimeBoxMs);
        const u32 result = RunFontPanel(true, record, &mOwner, &Heard, flags);
        EXPECT_FALSE(timedOut) << "the modal run did not end";
        return result;
    }

    // The owner of every modal run; mOther stands for a second caller competing for the same
    // panel.
    Owner mOwner;
    Owner mOther;
};

TEST_F(FontPanelTest, AModalChoiceReturnsTheChosenFamilyAndSize)
{
    // After a run answered with the Cancel button, Return answers OK again.
    LFontRecord earlier = Record("DejaVu Sans", 12);
    RunModal(earlier, kFontPanelSize, [] {
        ClickRow(Parts().mFamilies, QStringLiteral("DejaVu Serif"));
        Click(Parts().mCancel, Parts().mCancel->rect().center());
    });
    // The cancelled run reported the choice of DejaVu Serif and then the way back; neither belongs
    // to the counts checked below.
    mOwner.mChanges.clear();

    LFontRecord record = Record("DejaVu Sans", 12);
    const u32 result = RunModal(record, kFontPanelSize, [&] {
        EXPECT_TRUE(Parts().mOk->isVisible());
        EXPECT_TRUE(Parts().mCancel->isVisible());
        ClickRow(Parts().mFamilies, QStringLiteral("DejaVu Serif"));
        SaveShot("font-panel-modal");
        TypeSize(15.5); // Return also answers OK
    });
    EXPECT_EQ(result, kFontPanelRunEnded);
    EXPECT_EQ(Text(record.mFamily), "DejaVu Serif");
    EXPECT_EQ(record.mSize, 15.5f);
    // The record went in without a name; an accepted run fills in the name of the chosen face
    // along with family and size.
    EXPECT_EQ(Text(record.mName), "DejaVuSerif");
    EXPECT_EQ(record.mBold, 0);
    EXPECT_EQ(record.mItalic, 0);
    // Each change was reported as it was made.
    ASSERT_EQ(mOwner.mChanges.size(), 2u);
    EXPECT_EQ(Text(mOwner.mChanges[0].mFamily), "DejaVu Serif");
    EXPECT_EQ(mOwner.mChanges[0].mSize, 12.0f);
    // The four typed characters of 15.5 give one report, made when Return commits them, not one
    // for each intermediate value such as 1 or 15.
    EXPECT_EQ(mOwner.mChanges[1].mSize, 15.5f);
    EXPECT_EQ(MMachFontPanel::Current(), nullptr) << "released at the end of the run";
    EXPECT_FALSE(Panel()->IsVisible());
}

// Picks the size from the list instead of typing it, and checks that the family nobody touched
// comes back unchanged.
TEST_F(FontPanelTest, AModalChoiceWithTheOkButtonTakesAUsualSize)
{
    LFontRecord record = Record("DejaVu Sans Mono", 10);
    RunModal(record, kFontPanelSize, [&] {
        ClickRow(Parts().mSizes, QStringLiteral("18"));
        Click(Parts().mOk, Parts().mOk->rect().center());
    });
    EXPECT_EQ(Text(record.mFamily), "DejaVu Sans Mono");
    EXPECT_EQ(record.mSize, 18.0f);
}

TEST_F(FontPanelTest, ACancelledModalRunLeavesTheRecordAndReportsTheWayBack)
{
    auto cancelButton = [] { Click(Parts().mCancel, Parts().mCancel->rect().center()); };
    auto escape = [] { QTest::keyClick(Parts().mWindow->windowHandle(), Qt::Key_Escape); };
    auto closeWindow = [] {
        // Sent to the native window, as when the user closes it from the title bar, so the panel
        // has to treat the close as a cancel by itself.
        QCloseEvent close;
        QCoreApplication::sendEvent(Parts().mWindow->windowHandle(), &close);
    };
    struct Case {
        const char* mWay;
        std::function<void()> mCancel;
        bool mChange; // the user changes the font first
    };
    const Case cases[] = {
        {"the Cancel button", cancelButton, true},
        {"Escape", escape, true},
        {"closing the window", closeWindow, true},
        {"the Cancel button, nothing changed", cancelButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWay);
        // All cases share one fixture, so what the previous case reported has to go before this
        // one is counted.
        mOwner.mChanges.clear();
        LFontRecord record = Record("DejaVu Sans Mono", 11);
        const u32 result = RunModal(record, kFontPanelSize, [&] {
            if (c.mChange)
                ClickRow(Parts().mFamilies, QStringLiteral("DejaVu Serif"));
            c.mCancel();
        });
        // A cancelled run returns the same value as an accepted one. A caller can tell them apart
        // by the record, which a cancel leaves untouched.
        EXPECT_EQ(result, kFontPanelRunEnded);
        EXPECT_EQ(Text(record.mFamily), "DejaVu Sans Mono");
        EXPECT_EQ(Text(record.mName), "") << "the record is not written";
        EXPECT_EQ(record.mSize, 11.0f);
        EXPECT_FALSE(Panel()->IsVisible());
        // With nothing changed there is nothing to take back, so a cancel must not report the
        // original font.
        if (!c.mChange) {
            EXPECT_TRUE(mOwner.mChanges.empty());
            continue;
        }
        // An owner applies each change as it hears it, so a cancel has to send the original font
        // once more: first DejaVu Serif, then DejaVu Sans Mono at 11 again.
        ASSERT_EQ(mOwner.mChanges.size(), 2u);
        EXPECT_EQ(Text(mOwner.mChanges[0].mFamily), "DejaVu Serif");
        EXPECT_EQ(Text(mOwner.mChanges[1].mFamily), "DejaVu Sans Mono") << "the way back";
        EXPECT_EQ(mOwner.mChanges[1].mSize, 11.0f);
        // The panel's own selection goes back as well, not just the font reported to the owner.
        EXPECT_EQ(QFontInfo(Shown()).family(), QStringLiteral("DejaVu Sans Mono"));
    }
}

TEST_F(FontPanelTest, AnOwnerClosingThePanelFromItsCallbackEndsTheModalRun)
{
    LFontRecord record = Record("DejaVu Sans", 12);
    // Runs inside Heard, while the panel is still reporting the click on 24, so the panel has to
    // survive being closed from within its own callback.
    mOwner.mOnChange = [&] {
        // Nothing else can run the panel meanwhile.
        LFontRecord other = Record("DejaVu Serif", 9);
        EXPECT_EQ(RunFontPanel(false, other, &mOther, &Heard, 0), kFontPanelFailed);
        CloseFontPanel(&mOwner, &Heard);
    };
    // The steps press neither OK nor Cancel; the close made by the callback is the one thing that
    // ends this run before the time box.
    const u32 result =
        RunModal(record, kFontPanelSize, [] { ClickRow(Parts().mSizes, QStringLiteral("24")); });
    EXPECT_EQ(result, kFontPanelRunEnded);
    EXPECT_EQ(record.mSize, 12.0f) << "the object was gone at the end: the record stays";
    // Just the change to 24: an owner that has closed the panel is not sent the way back.
    EXPECT_EQ(mOwner.mChanges.size(), 1u);
    EXPECT_TRUE(mOther.mChanges.empty());
}

TEST_F(FontPanelTest, TheModelessPanelFollowsTheCurrentFontAndReportsChanges)
{
    LFontRecord first = Record("DejaVu Sans", 12);
    // Unlike a modal run this returns at once, so the steps follow it directly instead of going
    // through RunModal.
    ASSERT_EQ(RunFontPanel(false, first, &mOwner, &Heard, kFontPanelSize), kFontPanelShown);
    ASSERT_TRUE(ProcessUntil([] { return Panel()->IsVisible(); }));
    EXPECT_FALSE(Parts().mOk->isVisible()) << "no buttons without a modal run";
    EXPECT_EQ(Parts().mFamilies->currentItem()->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(Parts().mSize->value(), 12.0);

    // Another caller's font is shown, and nobody hears of it.
    LFontRecord second = Record("DejaVu Serif", 20);
    // A second caller takes the panel over without the first one closing it; from here on mOther
    // is the owner.
    ASSERT_EQ(RunFontPanel(false, second, &mOther, &Heard, kFontPanelSize), kFontPanelShown);
    EXPECT_EQ(Parts().mFamilies->currentItem()->text(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(Parts().mSize->value(), 20.0);
    EXPECT_EQ(Parts().mSizes->currentItem(), nullptr) << "20 is not a usual size";
    EXPECT_TRUE(mOwner.mChanges.empty());
    EXPECT_TRUE(mOther.mChanges.empty());

    // The user's changes go to the new owner, each from the font as the last one left it.
    ClickRow(Parts().mSizes, QStringLiteral("24"));
    ClickRow(Parts().mFamilies, QStringLiteral("DejaVu Sans Mono"));
    TypeSize(9.5);
    // The fonts build on each other: DejaVu Serif at 24, then DejaVu Sans Mono still at 24, then
    // DejaVu Sans Mono at 9.5. A panel that started each change from the record would report 20 in
    // the second.
    ASSERT_EQ(mOther.mChanges.size(), 3u);
    EXPECT_EQ(Text(mOther.mChanges[0].mFamily), "DejaVu Serif");
    EXPECT_EQ(mOther.mChanges[0].mSize, 24.0f);
    EXPECT_EQ(Text(mOther.mChanges[1].mFamily), "DejaVu Sans Mono");
    EXPECT_EQ(mOther.mChanges[1].mSize, 24.0f);
    EXPECT_EQ(Text(mOther.mChanges[1].mName), "DejaVuSansMono");
    EXPECT_EQ(Text(mOther.mChanges[2].mFamily), "DejaVu Sans Mono");
    EXPECT_EQ(mOther.mChanges[2].mSize, 9.5f);
    EXPECT_TRUE(mOwner.mChanges.empty());
    EXPECT_EQ(Text(second.mFamily), "DejaVu Serif") << "a modeless run writes no record";
    EXPECT_TRUE(Panel()->IsVisible()) << "Return in the size field does not close the panel";

    // Only the owner puts it away.
    CloseFontPanel(&mOwner, &Heard);
    // The close by mOwner, which lost the panel to mOther, has no effect.
    EXPECT_TRUE(Panel()->IsVisible());
    EXPECT_NE(MMachFontPanel::Current(), nullptr);
    CloseFontPanel(&mOther, &Heard);
    EXPECT_FALSE(Panel()->IsVisible());
    EXPECT_EQ(MMachFontPanel::Current(), nullptr);
}

TEST_F(FontPanelTest, AChosenFaceGivesItsNameAndTraits)
{
    LFontRecord record = Record("DejaVu Sans", 14);
    ASSERT_EQ(RunFontPanel(false, record, &mOwner, &Heard, kFontPanelFace | kFontPanelSize),
              kFontPanelShown);
    // Without a name in the record the family's regular face is selected, which DejaVu Sans calls
    // Book.
    EXPECT_EQ(Parts().mFaces->currentItem()->text(), QStringLiteral("Book"));
    ClickRow(Parts().mFaces, QStringLiteral("Bold"));
    ASSERT_EQ(mOwner.mChanges.size(), 1u);
    EXPECT_EQ(Text(mOwner.mChanges[0].mName), "DejaVuSans-Bold");
    // The traits follow the chosen face, so an owner can read the weight without taking the name
    // apart.
    EXPECT_EQ(mOwner.mChanges[0].mBold, 1);
    EXPECT_EQ(mOwner.mChanges[0].mItalic, 0);
    EXPECT_EQ(mOwner.mChanges[0].mSize, 14.0f);
    // Another family keeps the weight.
    ClickRow(Parts().mFamilies, QStringLiteral("DejaVu Serif"));
    ASSERT_EQ(mOwner.mChanges.size(), 2u);
    EXPECT_EQ(Text(mOwner.mChanges[1].mName), "DejaVuSerif-Bold");
    EXPECT_EQ(Parts().mFaces->currentItem()->text(), QStringLiteral("Bold"));
}

TEST_F(FontPanelTest, TheRecordsFontIsLookedUpByNameThenFamilyElseTheUserFont)
{
    const QFont user = QGuiApplication::font();
    struct Case {
        const char* mWhat;
        LFontRecord mRecord;
        QString mFamily;
        QString mStyle; // empty: not checked
        double mSize;
    };
    // The application font may be named by an alias, so it is resolved to the family really used,
    // just as the panel's font is below.
    const QString userFamily = QFontInfo(user).family();
    // An unknown name does not fall back to the record's family, even a valid one: DejaVu Serif at
    // 13 with NoSuchFace-Bold gives the user font at the user's size. A size of 0 replaces the
    // size alone and keeps the family.
    const Case cases[] = {
        {"a family's usual face at the record's size", Record("DejaVu Serif", 13), "DejaVu Serif",
         "Book", 13},
        {"the name before the family", Record("DejaVu Serif", 9, "DejaVuSans-Bold"), "DejaVu Sans",
         "Bold", 9},
        {"a family in other letter case", Record("dejavu sans mono", 10), "DejaVu Sans Mono", "",
         10},
        {"an unknown name", Record("DejaVu Serif", 13, "NoSuchFace-Bold"), userFamily, "",
         user.pointSizeF()},
        {"an unknown family", Record("No Such Family", 13), userFamily, "", user.pointSizeF()},
        {"no size", Record("DejaVu Serif", 0), "DejaVu Serif", "", user.pointSizeF()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // A copy, because RunFontPanel takes the record by a reference it may write through and
        // the cases are const.
        LFontRecord record = c.mRecord;
        ASSERT_EQ(RunFontPanel(false, record, &mOwner, &Heard, kFontPanelSize), kFontPanelShown);
        const QFontInfo shown(Shown());
        EXPECT_EQ(shown.family(), c.mFamily);
        if (!c.mStyle.isEmpty()) {
            EXPECT_EQ(shown.styleName(), c.mStyle);
        }
        EXPECT_EQ(Shown().pointSizeF(), c.mSize);
        EXPECT_EQ(Parts().mSize->value(), c.mSize);
    }
    // Showing a caller's font is not a change by the user, so six runs in a row report nothing.
    EXPECT_TRUE(mOwner.mChanges.empty());
}

// The visible parts of the panel lie inside it, apart from each other and at least as large
// as they ask to be.
void ExpectLaidOut()
{
    QDialog* window = Parts().mWindow;
    std::vector<QWidget*> parts;
    // The search also finds containers, which overlap their contents by nature, and the inner
    // widgets of lists and fields. Just the four kinds of part a user sees are compared.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisible() && (qobject_cast<QLabel*>(w) || qobject_cast<QListWidget*>(w) ||
                               qobject_cast<QDoubleSpinBox*>(w) || qobject_cast<QPushButton*>(w)))
            parts.push_back(w);
    }
    // With no parts the loops below would check nothing and the layout would pass.
    ASSERT_FALSE(parts.empty());
    for (size_t i = 0; i < parts.size(); ++i) {
        // The parts may sit in different containers, so their rectangles are brought into the
        // window's coordinates before they are compared.
        const QRect a(parts[i]->mapTo(window, QPoint(0, 0)), parts[i]->size());
        EXPECT_TRUE(window->rect().contains(a)) << parts[i]->metaObject()->className();
        if (qobject_cast<QLabel*>(parts[i]) || qobject_cast<QPushButton*>(parts[i])) {
            // Text in a label or button is cut off below its preferred width, while a list can
            // scroll, so lists and the size field are left out of this check.
            EXPECT_GE(parts[i]->width(), parts[i]->sizeHint().width()) << "clipped";
        }
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const QRect b(parts[j]->mapTo(window, QPoint(0, 0)), parts[j]->size());
            // Parts that merely touch pass: a rectangle 10 wide at x 0 ends at pixel 9 and does
            // not intersect one starting at 10.
            EXPECT_FALSE(a.intersects(b)) << parts[i]->metaObject()->className() << " and "
                                          << parts[j]->metaObject()->className();
        }
    }
}

TEST_F(FontPanelTest, TheFlagsOfferExactlyTheirModes)
{
    // The mode masks from the flags: face 0x1, size 0x2, text colour 0x400 over 0xFFF000FC.
    struct Case {
        u32 mFlags;
        u32 mModes;
        bool mFace;
        bool mSize;
        bool mTextColor;
    };
    // Each flag adds its own bit to the base mask. All three give 0xFC + 0x1 + 0x2 = 0xFF in the
    // low byte and 0x400 above it, hence 0xFFF004FF.
    const Case cases[] = {
        {0, 0xFFF000FC, false, false, false},
        {kFontPanelSize, 0xFFF000FE, false, true, false},
        {kFontPanelFace, 0xFFF000FD, true, false, false},
        {kFontPanelTextColor, 0xFFF004FC, false, false, true},
        {kFontPanelSize | kFontPanelFace | kFontPanelTextColor, 0xFFF004FF, true, true, true},
    };
    // The panel stays open from one case to the next, so each run must also hide the parts that
    // the previous flags had shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mFlags);
        LFontRecord record = Record("DejaVu Sans", 12);
        ASSERT_EQ(RunFontPanel(false, record, &mOwner, &Heard, c.mFlags), kFontPanelShown);
        ASSERT_TRUE(ProcessUntil([] { return Panel()->IsVisible(); }));
        // From the second case on the panel is already visible and the wait above can end at once;
        // the pending layout events must run before positions are measured.
        ProcessEvents();
        ASSERT_NE(MMachFontPanel::Current(), nullptr);
        EXPECT_EQ(MMachFontPanel::Current()->ValidModesForFontPanel(), c.mModes);
        const PlatformFontPanelWidgets parts = Parts();
        EXPECT_TRUE(parts.mFamilies->isVisible());
        EXPECT_EQ(parts.mFaces->isVisible(), c.mFace);
        EXPECT_EQ(parts.mSize->isVisible(), c.mSize);
        EXPECT_EQ(parts.mSizes->isVisible(), c.mSize);
        EXPECT_EQ(parts.mTextColor->isVisible(), c.mTextColor);
        ExpectLaidOut();
        SaveShot("font-panel-flags-" + std::to_string(c.mFlags));
    }
    // A family chosen with the sizes hidden keeps the size.
    LFontRecord record = Record("DejaVu Sans", 17);
    ASSERT_EQ(RunFontPanel(false, record, &mOwner, &Heard, 0), kFontPanelShown);
    ClickRow(Parts().mFamilies, QStringLiteral("DejaVu Serif"));
    // Exactly one also shows that none of the runs above, which merely changed the flags, reported
    // anything to the owner.
    ASSERT_EQ(mOwner.mChanges.size(), 1u);
    EXPECT_EQ(mOwner.mChanges[0].mSize, 17.0f);
}

}  // namespace
