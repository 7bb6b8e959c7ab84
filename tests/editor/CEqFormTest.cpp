// The parameter form and its binding to a part, in a real window on Qt's offscreen platform:
// the form's rows and layout, key paths, filling a form from parameter lists and from other
// records, writing controls back, and the part's frame: a control edit is one undo step that
// also fits a mixer's inputs and drops the wires to inputs that went, and undo shows at once.
// A screenshot of a form with every kind of control.

#include "controls/CEqControls.h"
#include "controls/LTextPane.h"
#include "document/CSetRecords.h"
#include "document/Params.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "editor/CEqForm.h"
#include "editor/CEqFormBinding.h"
#include "editor/CTXsPartCfgFrame.h"
#include "foundation/LStrArray.h"
#include "framework/LBitmapGC.h"
#include "framework/LEventNames.h"
#include "framework/LTmplReader.h"
#include "framework/LTmplRoot.h"

#include "tests/controls/PaneHostFrame.h"
#include "tests/framework/DrawTestBitmaps.h"
#include "tests/editor/SetViewRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using setview::TestSetDoc;
using testsupport::ProcessEvents;

// Each test reads a small template, has its controls built inside a real host window, and compares
// what the controls show with what the records hold. The plain form is filled and written back by
// direct calls. The part's frame is driven by change events instead: a control reports its new
// value, the frame writes it to the mixer's parameters, and the controls follow later changes of
// the record. The fixture puts the document's undo queue into the event chain, so these writes can
// be undone. SetUp has to come first, since both builders use the host frame and the parsed nodes.
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// Copies by length, not up to a terminator, so a zero byte inside the text would show up in a
// comparison.
std::string Str(const LStr& text)
{
    return std::string(text.CStr(), text.Length());
}

// Seven entries make six rows, because the slider is an unknown kind; the tests rely on the order,
// with the separator at row 1 and Curve at row 3. Gain has a scale of 100: its "50" is the text
// shown, and its value is 50 / 100 = 0.5. The ids "env.curve" and "flags[0]" are key paths into
// nested parameter lists.
const char* const kMixerTemplate = R"(
controls:
  {type: numeric; name: Inputs; id: ins; ini: "1"; min: "1"; max: "8"},
  {type: separator},
  {type: numeric; name: Gain; id: gain; ini: "50"; scale: "100"; min: "0"; max: "100"},
  {type: slider; name: Unknown kind; id: nothing},
  {type: selector; name: Curve; id: "env.curve"; ini: "lin";
     items: {value: lin; text: Linear}, {value: exp; text: Exponential}},
  {type: check; name: Invert; id: "flags[0]"; ini: "0"},
  {type: edittext; name: Memo; id: memo; chars: "16"}
)";

class CEqFormTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes googletest skip the test body, so the tests use the nodes and the
    // window without checking them again.
    void SetUp() override
    {
        ASSERT_EQ(ParseTmplText(kMixerTemplate, mTemplate), kTmplOk);
        mControls = LTmplRoot::FindChild(&mTemplate, "controls");
        ASSERT_NE(mControls, nullptr);
        mFrame = std::make_unique<PaneHostFrame>();
        // The old handler is copied before it is replaced. Calling mOnEvent from inside the new
        // one would enter the new one again without end.
        const auto route = mFrame->mOnEvent;
        mFrame->mOnEvent = [this, route](LEvent& e) {
            // The document's place in the chain: its undo queue answers the edits.
            if (e.Is(CUndoStrm_Find)) {
                // The event ends here and does not go on to the old route.
                mDoc.mUndo.HandleEvent(e);
                return true;
            }
            return route(e);
        };
        ASSERT_TRUE(mFrame->ShowAt({60, 60, 460, 400}));
    }
    // The part frame and the form go before the host frame they were built on. The document is a
    // member and is destroyed only after this, so a bound part still exists when its frame goes.
    void TearDown() override
    {
        mPartFrame.reset();
        mForm.reset();
        mFrame.reset();
        ProcessEvents();
    }

    // Replaces an earlier form of the same test. The font is put into the style before Build
    // receives it.
    CEqForm& MakeForm()
    {
        mForm = std::make_unique<CEqForm>(mFrame.get());
        GetStdFont(mStyle.mFont, kStdFontSmall);
        mForm->Build(mStyle, mControls);
        return *mForm;
    }
    // A mixer (its "ins" set to 4) fed by an oscillator into its last input; the frame bound
    // to it.
    CRecord* MakeBoundMixer()
    {
        // The returned indices are checked because the code below reaches the parts by position: 0
        // is the oscillator, 1 the mixer.
        EXPECT_EQ(NewPartAt(mDoc.Set(), nullptr, kPartTypeVCO0, 0, 0), 0);
        EXPECT_EQ(NewPartAt(mDoc.Set(), nullptr, kPartTypeMIX0, 200, 0), 1);
        CRecord* mixer = mDoc.Part(1);
        SetParam(GetPartParams(mixer), nullptr, "ins", LStr("4"));
        // The input list is fitted to the new "ins" before its length is read for the last input.
        UpdateInputCount(nullptr, mixer);
        // The wire goes to the last input so that lowering "ins" is sure to take that input away.
        // An empty list would make this subtraction wrap around.
        const u32 last = GetArrayLength(mixer, kPartInputs) - 1;
        EXPECT_TRUE(ConnectParts(mDoc.Set(), nullptr, GetU32Field(mDoc.Part(0), kPartId), 0,
                                 GetU32Field(mixer, kPartId), last, nullptr));
        mPartFrame = std::make_unique<CTXsPartCfgFrame>(mFrame.get(), mControls);
        mPartFrame->BindPart(mixer);
        return mixer;
    }
    // What a user's edit of the control does: a new value and its change notice.
    void UserSets(const char* id, const char* value)
    {
        // Needs the frame of MakeBoundMixer. A missing control ends only this helper, not the test
        // that called it.
        CEqCtl* control = mPartFrame->Form().FindById(LStr(id));
        ASSERT_NE(control, nullptr) << id;
        control->SetValue(LStr(value));
        // The event names the control as its sender and starts at the control's next handler,
        // which is how the frame learns of the edit.
        DispatchEvent(LEvent::Make(CEqCtl_Change, control, control->Next()));
    }
    // Reads the part's form if there is one, otherwise the plain form, so one of them must have
    // been made. It gives the value, not the text: gain reads "0.5" where the field shows 50. An
    // unknown id gives "(none)", which fails a comparison instead of crashing.
    std::string Shown(const char* id)
    {
        CEqCtl* control = (mPartFrame ? mPartFrame->Form() : *mForm).FindById(LStr(id));
        return control ? Str(control->GetValue()) : "(none)";
    }

    // mControls points into this tree, which is declared first and so destroyed last.
    LTmplRoot mTemplate;
    const LTmplNode* mControls = nullptr;
    CEqFormStyle mStyle;
    TestSetDoc mDoc;
    std::unique_ptr<PaneHostFrame> mFrame;
    std::unique_ptr<CEqForm> mForm;
    std::unique_ptr<CTXsPartCfgFrame> mPartFrame;
};

// A point or a bracket ends a key, and empty pieces are dropped. In "a.b[2]" the point ends "a",
// the opening bracket ends "b" and the closing one ends "2"; an index stays plain text. A path of
// separators alone gives no keys.
TEST_F(CEqFormTest, KeyPathsSplitAtPointsAndBrackets)
{
    const struct {
        const char* path;
        std::vector<std::string> keys;
    } cases[] = {
        {"gain", {"gain"}},
        {"a.b[2]", {"a", "b", "2"}},
        {"env..curve", {"env", "curve"}},
        {"[0]", {"0"}},
        {"tbl[1][2].x", {"tbl", "1", "2", "x"}},
        {"", {}},
        {".[]", {}},
    };
    for (const auto& c : cases) {
        LStrArray keys;
        SplitKeyPath(LStr(c.path), keys);
        std::vector<std::string> got;
        for (u32 i = 0; i < keys.Count(); ++i)
            got.push_back(Str(keys.At(i)));
        EXPECT_EQ(got, c.keys) << c.path;
    }
}

// With a widest label of 60, labels would end at 64 and controls start at 68. Each row starts 4
// below the one before, and the form ends 4 past its widest control and its last row.
TEST_F(CEqFormTest, RowsAreLabelledAndLaidOutInTwoColumns)
{
    CEqForm& form = MakeForm();
    ASSERT_EQ(form.RowCount(), 6u) << "the unknown kind makes no row";
    EXPECT_EQ(Str(form.LabelAt(0)->Text()), "Inputs");
    EXPECT_EQ(Str(form.LabelAt(3)->Text()), "Curve");
    EXPECT_NE(form.FindById(LStr("env.curve")), nullptr);
    EXPECT_EQ(form.FindById(LStr("nothing")), nullptr);

    // Only a port to measure text with; nothing is drawn into it.
    LBitmapGC port(WhiteBitmap(1, 1));
    i32 labelWidth = 0;
    for (u32 i = 0; i < form.RowCount(); ++i)
        labelWidth = std::max(labelWidth, form.LabelAt(i)->PrefWidth(port, 0));
    i32 bottom = 0, right = 0;
    for (u32 i = 0; i < form.RowCount(); ++i) {
        const CLRect& pane = form.ControlAt(i)->GetPane()->Rect();
        const CLRect& label = form.LabelAt(i)->Rect();
        EXPECT_EQ(pane.mTop, bottom + 4) << i;
        EXPECT_EQ(label.mRight, labelWidth + 4) << i;
        EXPECT_GE(label.mTop, pane.mTop) << i;
        // The separator is left out of the right edge because it takes its width from the form. If
        // it counted, each new layout would make the form 4 wider.
        if (i == 1) {
            EXPECT_EQ(pane.mLeft, 0) << "the separator spans the form";
        } else {
            EXPECT_EQ(pane.mLeft, labelWidth + 8) << i;
            right = std::max(right, pane.mRight);
        }
        bottom = pane.mBottom;
    }
    EXPECT_EQ(form.Rect().Width(), right + 4);
    EXPECT_EQ(form.Rect().Height(), bottom + 4);
    EXPECT_EQ(form.ControlAt(1)->GetPane()->Rect().mRight, form.Rect().Width());
    // Laying out again changes nothing, the separator included.
    const CLRect before = form.Rect();
    form.LayOutRows();
    form.SetState(LPane::kOpLayOutAgain);
    EXPECT_EQ(form.Rect(), before);

    // A form without rows is 4 by 4.
    form.Build(mStyle, nullptr);
    // Building again drops the six old rows; with no controls, only the margin of 4 is left.
    EXPECT_EQ(form.RowCount(), 0u);
    EXPECT_EQ(form.Rect().Width(), 4);
    EXPECT_EQ(form.Rect().Height(), 4);
}

TEST_F(CEqFormTest, FormsFillFromParametersAndFromRecordFields)
{
    CEqForm& form = MakeForm();
    // This list belongs to no document, nor is the part below added to one, so the test deletes
    // both at its end.
    CRecord* params = NewRecord(FindRecordClass(FourCC("YUND"), FourCC("PRMS")));
    ASSERT_NE(params, nullptr);
    SetParam(params, nullptr, "gain", LStr("0.25"));
    SetParam(params, nullptr, "memo", LStr("warm"));
    // No control has this id, so the fill has to pass over it.
    SetParam(params, nullptr, "other", LStr("7"));
    FillFormFromRecord(&form, params);
    EXPECT_EQ(Shown("gain"), "0.25");
    // The numeric field shows the value times its scale: 0.25 * 100 = 25.
    EXPECT_EQ(Str(static_cast<CEqNumeric*>(form.FindById(LStr("gain")))->GetText()), "25");
    EXPECT_EQ(Shown("memo"), "warm");
    EXPECT_EQ(Shown("ins"), "1") << "a control without a parameter keeps its value";

    // Nested lists by key path; a path that leads nowhere shows the initial value.
    SetParam(GetOrAddParamRec(params, nullptr, "env"), nullptr, "curve", LStr("exp"));
    SetParam(GetOrAddParamRec(params, nullptr, "flags"), nullptr, "0", LStr("1"));
    // Setting an empty text removes the parameter. The control still holds 0.25 from the first
    // fill, so the 0.5 expected below proves that it was set back and not just left alone.
    SetParam(params, nullptr, "gain", LStr(""));
    FillFormFromParams(params, &form);
    EXPECT_EQ(Shown("env.curve"), "exp");
    EXPECT_EQ(Shown("flags[0]"), "1");
    EXPECT_EQ(Shown("gain"), "0.5") << "the initial value, 50 shown";
    EXPECT_EQ(FindParam(params, "gain", nullptr), -1) << "showing it writes nothing";

    // Another record: its fields by code; here a part's memo.
    CRecord* part = NewPartRecord(mDoc.Set(), kPartTypeVCO0);
    ASSERT_NE(part, nullptr);
    SetStringField(part, nullptr, kPartMemo, LStr("from the part"), false);
    FillFormFromRecord(&form, part);
    EXPECT_EQ(Shown("memo"), "from the part");

    // Writing back: a parameter by name (empty removes it), a field by code.
    CEqCtl* memo = form.FindById(LStr("memo"));
    memo->SetValue(LStr("bright"));
    EXPECT_TRUE(SetRecordFieldFromForm(nullptr, memo, params));
    EXPECT_EQ(Str(GetParamString(params, "memo", "")), "bright");
    EXPECT_TRUE(SetRecordFieldFromForm(nullptr, memo, part));
    EXPECT_EQ(Str(GetStringField(part, kPartMemo)), "bright");
    memo->SetValue(LStr(""));
    EXPECT_TRUE(SetRecordFieldFromForm(nullptr, memo, params));
    EXPECT_EQ(FindParam(params, "memo", nullptr), -1);
    EXPECT_FALSE(SetRecordFieldFromForm(nullptr, form.FindById(LStr("gain")), part)) << "no field";
    EXPECT_FALSE(SetRecordFieldFromForm(nullptr, memo, nullptr));
    DeleteRecord(part);
    DeleteRecord(params);
}

// Fewer mixer inputs drop the wire into the last one; the count and the wire come back with
// one undo.
TEST_F(CEqFormTest, AnEditIsOneUndoStepWithTheInputsAndWiresItChanges)
{
    CRecord* mixer = MakeBoundMixer();
    EXPECT_EQ(Shown("ins"), "4") << "binding shows the stored parameters";
    EXPECT_EQ(Shown("gain"), "0.5") << "absent: the template's value";
    const u32 inputs = GetArrayLength(mixer, kPartInputs);
    ASSERT_EQ(mDoc.WireCount(), 1u);

    UserSets("ins", "1");
    EXPECT_EQ(Str(GetParamString(GetPartParams(mixer), "ins", "")), "1");
    EXPECT_LT(GetArrayLength(mixer, kPartInputs), inputs);
    EXPECT_EQ(mDoc.WireCount(), 0u);

    // A single undo has to bring back the parameter, the input and the wire. Had the edit been
    // several steps, only the last change would return.
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(Str(GetParamString(GetPartParams(mixer), "ins", "")), "4");
    EXPECT_EQ(GetArrayLength(mixer, kPartInputs), inputs);
    EXPECT_EQ(mDoc.WireCount(), 1u);
    EXPECT_EQ(Shown("ins"), "4") << "undo shows at once";
    ASSERT_TRUE(mDoc.mUndo.Redo());
    EXPECT_EQ(Shown("ins"), "1");
}

TEST_F(CEqFormTest, UndoThatRemovesAParameterShowsTheInitialValue)
{
    CRecord* mixer = MakeBoundMixer();
    UserSets("gain", "0.75");
    EXPECT_EQ(Str(GetParamString(GetPartParams(mixer), "gain", "")), "0.75");
    UserSets("env.curve", "exp");
    EXPECT_EQ(Str(GetParamString(GetParamRec(GetPartParams(mixer), "env"), "curve", "")), "exp");
    EXPECT_EQ(Shown("env.curve"), "exp") << "read back along the path it was written";
    // The newest edit goes first: this undo takes back the curve together with the "env" list made
    // for it, the next one the gain.
    ASSERT_TRUE(mDoc.mUndo.Undo());
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(FindParam(GetPartParams(mixer), "gain", nullptr), -1);
    EXPECT_EQ(Shown("gain"), "0.5");
    EXPECT_EQ(Shown("env.curve"), "lin") << "the selector's initial value, not an empty slot";
    EXPECT_EQ(FindParam(GetPartParams(mixer), "gain", nullptr), -1) << "and does not write it";
    EXPECT_EQ(GetParamRec(GetPartParams(mixer), "env"), nullptr);
    // Edits elsewhere show too.
    SetParam(GetPartParams(mixer), nullptr, "memo", LStr("typed elsewhere"));
    // No control sent an event here, so the frame must have followed the change of the record
    // itself.
    EXPECT_EQ(Shown("memo"), "typed elsewhere");
}

TEST_F(CEqFormTest, APartThatGoesIsLetGo)
{
    CRecord* mixer = MakeBoundMixer();
    ASSERT_EQ(mPartFrame->Part(), mixer);
    // Index 1 is the mixer; its pointer must not be used after this.
    DeleteListRecord(mDoc.Set(), nullptr, kSetParts, 1);
    EXPECT_EQ(mPartFrame->Part(), nullptr);
    // The controls outlive the binding, so the event still reaches the frame, which now has no
    // part to write to.
    UserSets("ins", "2");  // writes nothing, touches nothing gone
    EXPECT_EQ(mDoc.PartCount(), 1u);
}

TEST_F(CEqFormTest, ScreenshotOfAForm)
{
    MakeBoundMixer();
    // Moves the frame to (10, 10) and keeps the size its form gave it.
    mPartFrame->SetRect({10, 10, 10 + mPartFrame->Rect().Width(), 10 + mPartFrame->Rect().Height()});
    ProcessEvents();
    testsupport::ProcessFor(80);
    mFrame->Screenshot("parameter-form");
    EXPECT_GT(mPartFrame->Rect().Width(), 100);
}

}  // namespace
