/*
 * Builds each form control from two handlers in one object: the CEqCtl part, which the form
 * addresses in texts, and a pane, which the user works with. A constructor links the pane's next
 * handler to the CEqCtl part, so the pane's own notice arrives in the shared HandleEvent override,
 * becomes CEqCtl_Change through SendChange and ends there. Other events go to the base they are
 * aimed at. The link stands until the destructor body, which points the pane at the form instead.
 */
#include "controls/CEqControls.h"

#include "foundation/NumberText.h"
#include "framework/LContextMenu.h"
#include "framework/LEventNames.h"
#include "framework/LFrame.h"
#include "framework/LMenu.h"
#include "framework/LMenuItem.h"
#include "framework/LPort.h"
#include "framework/LTmplRoot.h"

#include <algorithm>
#include <cmath>

namespace {

LEvent Consumed()
{
    return LEvent{};
}

// A control holds more than one LHandler subobject, each at its own address, so callers pass this
// cast to the pane base; the CEqCtl part's pointer would not match the pane's notices.
bool SentBy(const LEvent& event, const LHandler* sender, const char* name)
{
    return event.mSender == sender && event.Is(name);
}

f64 NumberAttr(const LTmplRoot* block, const char* name, const char* deflt)
{
    return StrToDouble(EqAttr(block, name, deflt).CStr());
}

// Digits of the integer part of v, its minus sign included.
i32 Digits(f64 v)
{
    // The floor of 1 keeps log10 away from zero: 0.5 gives 1, 100 gives 3, and -12.5 gives 2 plus
    // 1 for the sign.
    return i32(std::floor(std::log10(std::max(std::fabs(v), 1.0)))) + 1 + (v < 0 ? 1 : 0);
}

// The rectangle of a field count characters wide at (x, y).
CLRect FieldRect(LPane& pane, LPort& context, i32 x, i32 y, i32 count)
{
    const i32 em = pane.PrefWidth(context, -13);
    const i32 inset = pane.PrefWidth(context, -11);
    // The inset counts on both sides: 10 characters of 7 with an inset of 3 make a width of 76.
    return {x, y, x + 2 * inset + count * em, y + pane.PrefHeight(context, 0)};
}

}  // namespace

// Edit ------------------------------------------------------------------------------------

CEqEdit::CEqEdit(LPane* form, const CEqFormStyle& style, const LTmplRoot* block)
    : CEqCtl(form, style, block),
      CEqPane<LEditText>(form, kSingleLine, style.mEditStyle),
      mChars(u8(StrToInt(EqAttr(block, "chars", "10").CStr())))
{
    CEqPane<LEditText>::LinkPaneTo(static_cast<CEqCtl*>(this));
    CEqEdit::SetValue(mIni);
}

CEqEdit::~CEqEdit()
{
    // The field's last notices go straight to the form.
    CEqPane<LEditText>::LinkPaneTo(CEqCtl::Next());
}

// One override serves both bases, so the target decides whose handling runs. The change test comes
// first because the pane's notice is itself aimed at the CEqCtl part and would otherwise go on to
// the form untranslated.
LEvent CEqEdit::HandleEvent(LEvent event)
{
    if (SentBy(event, static_cast<LEditText*>(this), LEditText_Change)) {
        SendChange();
        return Consumed();
    }
    if (event.mTarget == static_cast<CEqCtl*>(this))
        return CEqCtl::HandleEvent(event);
    return LEditText::HandleEvent(event);
}

LStr CEqEdit::GetValue()
{
    return GetText();
}

void CEqEdit::SetValue(const LStr& text)
{
    SetText(text);
}

LPane* CEqEdit::GetPane()
{
    return this;
}

LPane* CEqEdit::Place(LPort& context, i32 x, i32 y)
{
    SetRect(FieldRect(*this, context, x, y, mChars));
    return this;
}

// Numeric ---------------------------------------------------------------------------------

CEqNumeric::CEqNumeric(LPane* form, const CEqFormStyle& style, const LTmplRoot* block)
    : CEqNumericCtl(form, style, block),
      CEqPane<CNumVol>(form, 0, style.mEditStyle),
      mScale(f32(NumberAttr(block, "scale", "1")))
{
    CEqPane<CNumVol>::LinkPaneTo(static_cast<CEqCtl*>(this));
    const f64 minimum = NumberAttr(block, "min", "");
    const f64 maximum = NumberAttr(block, "max", "");
    const i32 prec = StrToInt(EqAttr(block, "prec").CStr());
    SetRange(f32(minimum), f32(maximum), f32(NumberAttr(block, "step", "1")));
    // A negative precision is raised to 0 before the cast, which would turn it into a huge count.
    SetDecimals(u32(std::max(prec, 0)));
    const i32 decimals = prec > 0 ? prec + 1 : 0;
    // For a range of -12 to 100 with prec 2, both ends take 3 characters and the decimals with
    // their point 3 more, so the field is 6 wide.
    mWidth = u8(std::max(3, std::max(Digits(minimum), Digits(maximum)) + decimals));
    // Comes after SetRange, since the value is clamped to the range.
    SetValueClamped(f32(StrToDouble(mIni.CStr())));
}

CEqNumeric::~CEqNumeric()
{
    // This class's HandleEvent no longer applies while the CNumVol base is destroyed, so the pane
    // must not lead to the CEqCtl part by then.
    CEqPane<CNumVol>::LinkPaneTo(CEqCtl::Next());
}

LEvent CEqNumeric::HandleEvent(LEvent event)
{
    if (SentBy(event, static_cast<CNumVol*>(this), CNumVol_Fix)) {
        SendChange();
        return Consumed();
    }
    if (event.mTarget == static_cast<CEqCtl*>(this))
        return CEqCtl::HandleEvent(event);
    return CNumVol::HandleEvent(event);
}

LStr CEqNumeric::StoredText()
{
    // A larger scale makes stored values smaller, so they need more decimals: scale 100 and width
    // 3 give 2 + 3 = 5, and a shown 50 is stored as 0.5.
    const f64 places = std::ceil(std::log10(f64(mScale))) + f64(mWidth);
    // The cast to unsigned is reached only for a positive count, and 15 caps it.
    const u32 decimals = places > 0 ? u32(std::min(places, 15.0)) : 0;
    return FormatFloat(decimals, CNumVol::GetValue() / f64(mScale));
}

void CEqNumeric::SetStoredText(const LStr& text)
{
    // A stored 0.5 with scale 100 shows 50, while the initial value is taken as it stands.
    if (text.Length() > 0)
        SetValueClamped(f32(StrToDouble(text.CStr()) * f64(mScale)));
    else
        SetValueClamped(f32(StrToDouble(mIni.CStr())));
}

void CEqNumeric::ShowInitial()
{
    // Goes through the empty text because the inherited SetValue(mIni) would scale the initial
    // value: 50 with scale 100 would ask for 5000.
    SetStoredText(LStr());
}

LPane* CEqNumeric::GetPane()
{
    return this;
}

LPane* CEqNumeric::Place(LPort& context, i32 x, i32 y)
{
    SetRect(FieldRect(*this, context, x, y, mWidth));
    return this;
}

// Selector --------------------------------------------------------------------------------

CEqSelector::CEqSelector(LPane* form, const CEqFormStyle& style, const LTmplRoot* block)
    : CEqCtl(form, style, block),
      CEqPane<CTextSlot>(form, (style.mEditStyle & LEditText::kNoFrame) ? CTextSlot::kNoFrame : 0u),
      mMenu(new LMenu(static_cast<CEqCtl*>(this), ""))
{
    CEqPane<CTextSlot>::LinkPaneTo(static_cast<CEqCtl*>(this));
    LFont font;
    GetStdFont(font, kStdFontSmall);
    SetFont(font);
    SetAlignment(1);
    SetState(kOpTakeFocusRingOutside);
    SetState(kOpFocusOnClick);
    const LTmplNode* items = LTmplRoot::FindChild(block, "items");
    if (items) {
        for (const LTmplRoot* entry = items->mBlocks.Front(); entry;
             entry = SSListOf<LTmplRoot>::Next(entry)) {
            const LStr value = LTmplRoot::ValueOf(entry, "value");
            const LStr text = LTmplRoot::ValueOr(entry, "text", value);
            auto* item = new LMenuItem(mMenu);
            item->SetText(text);
            item->SetDefaultText(text);
            item->SetEnabled(true);
            item->SetOwned(true);
            mMenu->AppendItem(item);
            // Values and menu items are appended together and share their index; GetValue and
            // SetValue depend on that.
            mValues.InsertAt(mValues.Count(), value);
        }
    }
    CEqSelector::SetValue(mIni);
}

CEqSelector::~CEqSelector()
{
    // The menu was made with the CEqCtl part as its handler, so it goes while that part is still
    // whole.
    delete mMenu;
    mMenu = nullptr;
    CEqPane<CTextSlot>::LinkPaneTo(CEqCtl::Next());
}

LEvent CEqSelector::HandleEvent(LEvent event)
{
    if (SentBy(event, static_cast<CTextSlot*>(this), CTextSlot_Click)) {
        PopUp();
        return Consumed();
    }
    if (event.mTarget == static_cast<CEqCtl*>(this))
        return CEqCtl::HandleEvent(event);
    return CTextSlot::HandleEvent(event);
}

void CEqSelector::PopUp()
{
    const LStr shown = Text();
    for (LMenuItem* item = mMenu->FirstItem(); item; item = LMenu::NextItem(item))
        item->SetMarked(LStr::Equals(item->Text(), shown));
    LMenuItem* chosen = PopupContextMenu(static_cast<CTextSlot*>(this), mMenu, false);
    // A dismissed menu, or a choice of the text already shown, tells the form nothing.
    if (!chosen || LStr::Equals(chosen->Text(), Text()))
        return;
    // The text is set before the notice, which is dispatched at once, so a form that calls
    // GetValue in reply gets the new choice.
    SetText(chosen->Text());
    SendChange();
}

// The slot keeps only a text, so the value is looked up through it. The first match wins: items
// sharing a text all answer with the value of the first.
LStr CEqSelector::GetValue()
{
    const LStr shown = Text();
    u32 index = 0;
    for (LMenuItem* item = mMenu->FirstItem(); item; item = LMenu::NextItem(item), ++index) {
        if (LStr::Equals(item->Text(), shown))
            return index < mValues.Count() ? mValues.At(index) : LStr();
    }
    return LStr();
}

void CEqSelector::SetValue(const LStr& text)
{
    for (u32 i = 0; i < mValues.Count(); ++i) {
        if (LStr::Equals(mValues.At(i), text)) {
            LMenuItem* item = mMenu->ItemAt(i);
            SetText(item ? item->Text() : LStr());
            return;
        }
    }
    SetText(LStr());
}

LPane* CEqSelector::GetPane()
{
    return this;
}

// The width follows the longest text's length, not its measured width: length 6 at 7 per character
// makes 42, and an empty menu gives a width of 0.
LPane* CEqSelector::Place(LPort& context, i32 x, i32 y)
{
    u32 longest = 0;
    for (LMenuItem* item = mMenu->FirstItem(); item; item = LMenu::NextItem(item))
        longest = std::max(longest, item->Text().Length());
    const i32 em = PrefWidth(context, -13);
    SetRect({x, y, x + em * i32(longest), y + PrefHeight(context, 0)});
    return this;
}

// Check -----------------------------------------------------------------------------------

namespace {

// The pane base needs its spec in the initializer list, before the constructor body can prepare
// one.
LCtlSpec CheckSpec(const CEqFormStyle& style)
{
    LCtlSpec spec;
    spec.Init(0, style.mFont);
    return spec;
}

}  // namespace

CEqCheck::CEqCheck(LPane* form, const CEqFormStyle& style, const LTmplRoot* block)
    : CEqCtl(form, style, block), CEqPane<LStdCheck>(form, CheckSpec(style))
{
    CEqPane<LStdCheck>::LinkPaneTo(static_cast<CEqCtl*>(this));
    CEqCheck::SetValue(mIni);
}

CEqCheck::~CEqCheck()
{
    CEqPane<LStdCheck>::LinkPaneTo(CEqCtl::Next());
}

LEvent CEqCheck::HandleEvent(LEvent event)
{
    if (SentBy(event, static_cast<LStdCheck*>(this), LStdCheck_Change)) {
        SendChange();
        return Consumed();
    }
    if (event.mTarget == static_cast<CEqCtl*>(this))
        return CEqCtl::HandleEvent(event);
    return LStdCheck::HandleEvent(event);
}

LStr CEqCheck::GetValue()
{
    return LStr(IsChecked() ? "1" : "0");
}

void CEqCheck::SetValue(const LStr& text)
{
    const LStr& number = text.Length() > 0 ? text : mIni;
    // Other numbers than 0 check the box too, so a value set as "2" reads back as "1".
    SetChecked(StrToInt(number.CStr()) != 0 ? 1 : 0);
}

// The inherited Place sizes and positions this pane, as the check box has no Place of its own.
LPane* CEqCheck::GetPane()
{
    return this;
}
