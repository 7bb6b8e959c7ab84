// The parameter-form controls built from template blocks, in a real window on Qt's offscreen
// platform: what each kind reads from its block, its value as text both ways, its placement,
// and the user's changes (typing, a click on the check box, a choice in the selector's menu,
// answered with real key events) reaching the form as one "CEqCtl_Change" from the control.
// A screenshot of a form with every kind.

#include "controls/CEqControls.h"
#include "framework/LBitmapGC.h"
#include "framework/LEventNames.h"
#include "framework/LMenu.h"
#include "framework/LMenuItem.h"
#include "framework/LTmplReader.h"
#include "framework/LTmplRoot.h"
#include "platform/PlatformControlQt.h"

#include "tests/controls/FieldHostTest.h"
#include "tests/framework/DrawTestBitmaps.h"
#include "tests/platform/NativeMenuProbe.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessEvents;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

const char* const kTemplate = R"(
controls:
  {type: numeric; name: Gain; id: gain; ini: "50"; scale: "100"; min: "0"; max: "100"},
  {type: numeric; name: Tune; id: tune; min: "-10"; max: "100"; prec: "2"; step: "0.5"},
  {type: numeric; name: Level; id: level; ini: "9"; min: "0"; max: "5"},
  {type: selector; name: Wave; id: wave; ini: "1";
     items: {value: "0"; text: Sine}, {value: "1"; text: Sawtooth}, {value: "2"}},
  {type: check; name: Sync; id: sync; ini: "1"},
  {type: check; name: Hold; id: hold},
  {type: edittext; name: Memo; id: memo; ini: hello; chars: "12"},
  {type: edittext; name: Plain}
)";

class CEqControlsTest : public FieldHostTest {
protected:
    void SetUp() override
    {
        FieldHostTest::SetUp();
        ASSERT_EQ(ParseTmplText(kTemplate, mTemplate), kTmplOk);
        GetStdFont(mStyle.mFont, kStdFontSmall);
    }
    void TearDown() override
    {
        mControls.clear();
        FieldHostTest::TearDown();
    }

    // The block of the control at index in the template.
    const LTmplRoot* Block(u32 index)
    {
        const LTmplNode* controls = LTmplRoot::FindChild(&mTemplate, "controls");
        const LTmplRoot* block = controls ? controls->mBlocks.Front() : nullptr;
        for (u32 i = 0; block && i < index; ++i)
            block = SSListOf<LTmplRoot>::Next(block);
        return block;
    }
    // The control of the template block at index, made by its type.
    template <class Kind>
    Kind* Make(u32 index)
    {
        auto* control = new Kind(&mFrame, mStyle, Block(index));
        mControls.emplace_back(control);
        return control;
    }
    // Places the control's pane at (x, y) in the window.
    LPane* Place(CEqCtl* control, i32 x, i32 y)
    {
        LBitmapGC port(WhiteBitmap(1, 1));
        return control->Place(port, x, y);
    }
    // The "CEqCtl_Change" events the form got, and whether any pane's own notice reached it.
    int Changes() const { return mFrame.Count(CEqCtl_Change); }

    LTmplRoot mTemplate;
    CEqFormStyle mStyle;
    std::vector<std::unique_ptr<CEqCtl>> mControls;
};

TEST_F(CEqControlsTest, IdentifiersTakeTheFormsPrefix)
{
    CEqEdit* plain = Make<CEqEdit>(6);
    EXPECT_EQ(Str(plain->Id()), "memo");
    EXPECT_EQ(plain->FindById(LStr("memo")), plain);
    mStyle.mIdPrefix = LStr("P");
    CEqEdit* prefixed = Make<CEqEdit>(6);
    EXPECT_EQ(prefixed->FindById(LStr("P.memo")), prefixed);
    EXPECT_EQ(prefixed->FindById(LStr("memo")), nullptr);
    // Without an id there is nothing to prefix.
    EXPECT_EQ(Str(Make<CEqEdit>(7)->Id()), "");
}

TEST_F(CEqControlsTest, NumericControlsScaleClampAndMeasureTheirRange)
{
    CEqNumeric* gain = Make<CEqNumeric>(0);
    CEqNumeric* tune = Make<CEqNumeric>(1);
    CEqNumeric* level = Make<CEqNumeric>(2);
    CEqCtl* gainCtl = gain;
    // Widths in characters: max(3, the wider end's digits + decimals and point).
    EXPECT_EQ(gain->WidthInChars(), 3);
    EXPECT_EQ(tune->WidthInChars(), 6) << "-10 .. 100 with 2 decimals";
    EXPECT_EQ(level->WidthInChars(), 3) << "0 .. 5";
    EXPECT_EQ(tune->Decimals(), 2u);
    EXPECT_FLOAT_EQ(tune->StepSize(), 0.5f);
    EXPECT_FLOAT_EQ(tune->Minimum(), -10.f);

    // The initial value is in shown units and clamped: 50 shown is 0.5 stored; 9 becomes 5.
    EXPECT_EQ(Str(gain->GetText()), "50");
    EXPECT_EQ(Str(gainCtl->GetValue()), "0.5");
    EXPECT_EQ(Str(level->GetText()), "5");

    struct Case {
        const char* given;
        const char* shown;
        const char* stored;
    };
    // Shown = stored x 100, clamped to 0..100; "" gives the initial value unscaled.
    const Case cases[] = {
        {"0.25", "25", "0.25"}, {"1", "100", "1"}, {"3", "100", "1"},
        {"-1", "0", "0"},       {"", "50", "0.5"}, {"0.333", "33", "0.33"},
    };
    for (const Case& c : cases) {
        gainCtl->SetValue(LStr(c.given));
        EXPECT_EQ(Str(gain->GetText()), c.shown) << c.given;
        EXPECT_EQ(Str(gainCtl->GetValue()), c.stored) << c.given;
    }
    static_cast<CEqCtl*>(tune)->SetValue(LStr("2.5"));
    EXPECT_EQ(Str(tune->GetText()), "2.50");
    EXPECT_EQ(Str(static_cast<CEqCtl*>(tune)->GetValue()), "2.5");
}

TEST_F(CEqControlsTest, SelectorsShowTheTextOfAValueAndAnswerTheValueOfTheirText)
{
    CEqSelector* wave = Make<CEqSelector>(3);
    EXPECT_EQ(wave->Menu()->ItemCount(), 3u);
    EXPECT_EQ(Str(wave->Menu()->ItemAt(2)->Text()), "2") << "the text defaults to the value";
    EXPECT_EQ(Str(wave->Text()), "Sawtooth");
    EXPECT_EQ(Str(wave->GetValue()), "1");
    wave->SetValue(LStr("0"));
    EXPECT_EQ(Str(wave->Text()), "Sine");
    EXPECT_EQ(Str(wave->GetValue()), "0");
    wave->SetValue(LStr("7"));
    EXPECT_EQ(Str(wave->Text()), "");
    EXPECT_EQ(Str(wave->GetValue()), "");
    wave->SetText(LStr("Square"));
    EXPECT_EQ(Str(wave->GetValue()), "") << "a text no item has";
}

TEST_F(CEqControlsTest, ChecksAnswerOneOrZero)
{
    CEqCheck* sync = Make<CEqCheck>(4);
    CEqCheck* hold = Make<CEqCheck>(5);
    EXPECT_EQ(Str(sync->GetValue()), "1");
    EXPECT_EQ(Str(hold->GetValue()), "0");
    const struct {
        const char* given;
        const char* value;
    } cases[] = {{"2", "1"}, {"0", "0"}, {"-1", "1"}, {"", "1"}, {"x", "0"}};
    for (const auto& c : cases) {
        sync->SetValue(LStr(c.given));
        EXPECT_EQ(Str(sync->GetValue()), c.value) << c.given;
    }
    hold->SetValue(LStr(""));
    EXPECT_EQ(Str(hold->GetValue()), "0") << "no initial value reads as 0";
}

TEST_F(CEqControlsTest, PanesArePlacedByTheirWidthInCharacters)
{
    LBitmapGC port(WhiteBitmap(1, 1));
    CEqEdit* memo = Make<CEqEdit>(6);
    CEqNumeric* tune = Make<CEqNumeric>(1);
    CEqSelector* wave = Make<CEqSelector>(3);
    CEqCheck* sync = Make<CEqCheck>(4);
    struct Case {
        CEqCtl* control;
        LPane* pane;
        i32 count;  // characters; 0 for the preferred width
    };
    const Case cases[] = {{memo, memo, 12}, {tune, tune, 6}, {wave, wave, 8}, {sync, sync, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.control->GetPane(), c.pane);
        ASSERT_EQ(Place(c.control, 10, 20), c.pane);
        const i32 em = c.pane->PrefWidth(port, -13);
        const i32 width = c.control == wave ? 8 * em
                          : c.count ? 2 * c.pane->PrefWidth(port, -11) + c.count * em
                                    : c.pane->PrefWidth(port, 0);
        EXPECT_EQ(c.pane->Rect(), (CLRect{10, 20, 10 + width, 20 + c.pane->PrefHeight(port, 0)}))
            << c.count;
    }
}

TEST_F(CEqControlsTest, EveryKeystrokeInAnEditControlIsAChange)
{
    CEqEdit* memo = Make<CEqEdit>(6);
    Place(memo, 20, 20);
    EXPECT_EQ(Str(memo->GetValue()), "hello");
    const CLRect area = memo->TextArea();
    mFrame.Click(area.mRight - 3, (area.mTop + area.mBottom) / 2);
    ProcessEvents();
    ASSERT_TRUE(memo->IsEditing());
    mFrame.mEvents.clear();
    Type("ab");
    EXPECT_EQ(Str(memo->GetValue()), "helloab");
    EXPECT_EQ(Changes(), 2);
    EXPECT_EQ(mFrame.Count(LEditText_Change), 0) << "the field's own notice stops at the control";
}

TEST_F(CEqControlsTest, ASettledNumberIsAChange)
{
    CEqNumeric* gain = Make<CEqNumeric>(0);
    Place(gain, 20, 20);
    const CLRect area = gain->TextArea();
    mFrame.Click(area.mLeft + 2, (area.mTop + area.mBottom) / 2);
    ProcessEvents();
    ASSERT_TRUE(gain->IsEditing());
    gain->SelectAll();
    mFrame.mEvents.clear();
    Type("75");
    EXPECT_EQ(Changes(), 0) << "typing alone settles nothing";
    Key(Qt::Key_Return);
    EXPECT_EQ(Changes(), 1);
    EXPECT_EQ(Str(static_cast<CEqCtl*>(gain)->GetValue()), "0.75");
    EXPECT_EQ(mFrame.Count(CNumVol_Fix), 0) << "the field's own notice stops at the control";
}

TEST_F(CEqControlsTest, AClickOnACheckIsAChange)
{
    CEqCheck* hold = Make<CEqCheck>(5);
    LPane* pane = Place(hold, 20, 20);
    ProcessEvents();
    mFrame.Click(pane->Rect().mLeft + 8, (pane->Rect().mTop + pane->Rect().mBottom) / 2);
    EXPECT_EQ(Str(hold->GetValue()), "1");
    EXPECT_EQ(Changes(), 1);
    EXPECT_EQ(mFrame.Count(LStdCheck_Change), 0);
}

// The menu marks the item the slot shows, and only that one: a mark left from an earlier
// choice would claim two values at once.
TEST_F(CEqControlsTest, TheSelectorsMenuMarksOnlyTheShownItemAndAChoiceIsAChange)
{
    CEqSelector* wave = Make<CEqSelector>(3);
    LPane* pane = Place(wave, 20, 20);
    ProcessEvents();
    const CLPoint at{(pane->Rect().mLeft + pane->Rect().mRight) / 2, (pane->Rect().mTop + pane->Rect().mBottom) / 2};
    LMenu* menu = wave->Menu();
    // The offscreen platform leaves no window active when a popup closes: the window is made
    // key again, and settled, since a press just after that is not yet a click.
    auto click = [&] {
        mFrame.Click(at.mX, at.mY);
        QWidget* window = PlatformWindowAccess::Widget(mFrame.mWindow->Native());
        window->activateWindow();
        testsupport::ProcessUntil([&] { return mFrame.mWindow->Native()->IsKey(); });
        testsupport::ProcessFor(MWindowView::kFirstMouseMs + 50);
    };
    auto marks = [&] {
        std::string seen;
        for (u32 i = 0; i < menu->ItemCount(); ++i)
            seen += LookAtItem(*menu->Native(), i).mChecked ? '1' : '0';
        return seen;
    };

    AnswerNextPopup({menu->NativeItemOf(menu->ItemAt(0))});
    click();
    EXPECT_EQ(Str(wave->GetValue()), "0");
    EXPECT_EQ(Changes(), 1);
    EXPECT_EQ(mFrame.Count(CTextSlot_Click), 0) << "the click stops at the control";

    // Open again: "Sine" alone is marked (dismissed, since choosing a marked item makes the
    // native menu clear its check); choosing what is shown changes nothing.
    AnswerNextPopup({});
    click();
    EXPECT_EQ(marks(), "100");
    AnswerNextPopup({menu->NativeItemOf(menu->ItemAt(0))});
    click();
    EXPECT_EQ(Str(wave->GetValue()), "0");
    EXPECT_EQ(Changes(), 1);

    // A value no item has: nothing is marked; dismissing changes nothing.
    wave->SetValue(LStr("9"));
    AnswerNextPopup({});
    click();
    EXPECT_EQ(marks(), "000");
    EXPECT_EQ(Str(wave->GetValue()), "");
    EXPECT_EQ(Changes(), 1);
}

TEST_F(CEqControlsTest, ScreenshotOfEveryKind)
{
    const i32 x = 120;
    i32 y = 12;
    std::vector<std::unique_ptr<LTextPane>> labels;
    auto row = [&](CEqCtl* control, u32 index) {
        LPane* pane = Place(control, x, y);
        auto* label = new LTextPane(&mFrame, 0);
        labels.emplace_back(label);
        label->SetFont(mStyle.mFont);
        label->SetAlignment(2);
        label->SetText(LTmplRoot::ValueOf(Block(index), "name"));
        label->SetRect({10, pane->Rect().mTop + 3, x - 8, pane->Rect().mTop + 20});
        y = pane->Rect().mBottom + 6;
    };
    row(Make<CEqNumeric>(0), 0);
    row(Make<CEqNumeric>(1), 1);
    row(Make<CEqSelector>(3), 3);
    row(Make<CEqCheck>(4), 4);
    row(Make<CEqEdit>(6), 6);
    testsupport::ProcessUntil([&] { return !mFrame.mPainted.empty(); });
    testsupport::ProcessFor(50);
    mFrame.Screenshot("form-controls");
    labels.clear();
}

}  // namespace
