/*
 * Shows editable text in two forms: drawn by a text box from mText while idle, and held by a
 * CEditText while being edited. Gaining the focus creates the editor from mText; losing it copies
 * the text back and deletes the editor, so in between mText may lag and GetText asks the editor.
 * The two scroll ranges carry the position across both forms and feed the optional bars. Keys,
 * clicks and wheel turns arrive in HandleEvent, which acts on them, leaves them to the editor or
 * offers them to the next handler.
 */
#include "controls/LEditText.h"

#include "controls/CEditText.h"
#include "controls/LScrollBar.h"
#include "controls/ScreenToPane.h"
#include "framework/LAdorner.h"
#include "framework/LDrawContext.h"
#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"
#include "framework/LMouse.h"
#include "framework/LPainters.h"
#include "framework/LPort.h"
#include "framework/LWinGC.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr i32 kTextBackgroundKind = 6;
// The native field draws its text this far right of its left edge; the drawn text does too.
constexpr i32 kTextInset = 2;

LEvent Consumed()
{
    return LEvent{};
}

// The event is dispatched before Send returns, so what it changed, such as mEditor after
// LPane_ReqFocus, can be read on the next line.
void Send(const char* name, LHandler* sender, LHandler* target)
{
    DispatchEvent(LEvent::Make(name, sender, target));
}

// State operations the field passes on to its scroll bars.
bool PassesToBars(u32 op)
{
    switch (op) {
    case LPane::kOpShow:
    case LPane::kOpHide:
    case LPane::kOpWindowShown:
    case LPane::kOpWindowHidden:
    case LPane::kOpWindowActive:
    case LPane::kOpWindowInactive:
    case LPane::kOpContainerChanged:
    case LPane::kOpWindowKey:
    case LPane::kOpWindowNotKey:
        return true;
    default:
        return false;
    }
}

}  // namespace

LEditText::LEditText(LPane* parent, u32 lineMode, u32 style)
    : LPane(parent, parent), mStyle(style), mLineMode(lineMode)
{
    GetStdFont(mFont, kStdFontApplication);
    SetThemeColor(mBackColor, kTextBackgroundKind);
    mFlags |= kOwnBackground;
    mTextBox.SetLineMode(lineMode);
    mTextBox.SetFont(mFont);
    // The bars take the field's window states as they are made ("LPane_Constructing").
    if (HasVScroll())
        mVScroll = new LScrollBar(this, LScrollBar::kVertical, 1);
    if (HasHScroll())
        mHScroll = new LScrollBar(this, 0, 1);
}

LEditText::~LEditText()
{
    // Done while the editor and the bars still exist, since OnStateChange passes the operation on
    // to them.
    SetState(kOpHide);
    delete mEditor;
    mEditor = nullptr;
    delete mHScroll;
    mHScroll = nullptr;
    delete mVScroll;
    mVScroll = nullptr;
    // Tells a method further up the stack, such as HandleKeyDown around its Send, that the field
    // is gone and no member may be touched.
    if (mDeathFlag)
        *mDeathFlag = true;
}

// Geometry ---------------------------------------------------------------------------------

i32 LEditText::LeftMargin() const
{
    const i32 frame = (mStyle & kNoFrame) ? 0 : 1;
    return frame + ((mStyle & kNoLeftMargin) ? 0 : 1);
}

i32 LEditText::TopMargin() const
{
    const i32 frame = (mStyle & kNoFrame) ? 0 : 1;
    return frame + ((mStyle & kNoTopMargin) ? 0 : 1);
}

// This is LeftMargin() plus kTextInset: 4 with frame and margin, 2 with neither.
i32 LEditText::LeftFrameWidth() const
{
    return 4 - ((mStyle & kNoLeftMargin) ? 1 : 0) - ((mStyle & kNoFrame) ? 1 : 0);
}

// Answered from style and line mode, not from the bar pointer, so the constructor can ask before a
// bar exists.
bool LEditText::HasVScroll() const
{
    return (mStyle & kScrollBars) && (mLineMode == kLines || mLineMode == kWrapped);
}

bool LEditText::HasHScroll() const
{
    return (mStyle & kScrollBars) && mLineMode == kLines;
}

i32 LEditText::VScrollWidth() const
{
    if (!mVScroll)
        return 0;
    LWinGC measure(nullptr, LWinGC::kMeasuring);
    return mVScroll->PrefWidth(measure, 0);
}

i32 LEditText::HScrollHeight() const
{
    if (!mHScroll)
        return 0;
    LWinGC measure(nullptr, LWinGC::kMeasuring);
    return mHScroll->PrefHeight(measure, 0);
}

// With a frame, a field of (0, 0, 100, 60) and bars 16 thick, the vertical bar gets (83, 1, 99,
// 43) and the horizontal one (1, 43, 83, 59); the corner belongs to neither. A missing bar
// measures 0, so the other takes the full length.
void LEditText::PlaceScrollBars()
{
    const i32 frame = (mStyle & kNoFrame) ? 0 : 1;
    CLRect inset = mRect;
    inset.Inset(frame, frame);
    const i32 barWidth = VScrollWidth();
    const i32 barHeight = HScrollHeight();
    if (mVScroll)
        mVScroll->SetRect({inset.mRight - barWidth, inset.mTop, inset.mRight, inset.mBottom - barHeight});
    if (mHScroll)
        mHScroll->SetRect({inset.mLeft, inset.mBottom - barHeight, inset.mRight - barWidth, inset.mBottom});
}

// The part filled with the background colour: inside the frame and short of the bars. In the
// example of PlaceScrollBars it is (1, 1, 83, 43), and TextArea, one pixel further in for the
// margins, is (2, 2, 82, 42).
CLRect LEditText::InnerRect() const
{
    const i32 frame = (mStyle & kNoFrame) ? 0 : 1;
    CLRect inner = mRect;
    inner.Inset(frame, frame);
    inner.mRight -= VScrollWidth();
    inner.mBottom -= HScrollHeight();
    return inner;
}

CLRect LEditText::TextArea() const
{
    CLRect area = mRect;
    area.Inset(LeftMargin(), TopMargin());
    area.mRight -= VScrollWidth();
    area.mBottom -= HScrollHeight();
    return area;
}

// Drawing, invalidating and hit-testing the border all use this rectangle, so they stay in step.
CLRect LEditText::FrameRect() const
{
    CLRect frame = mRect;
    frame.mLeft += 1;
    frame.mTop += 1;
    // Where a bar lies at the right or bottom the frame encloses it.
    if (!HasVScroll())
        frame.mRight -= 1;
    if (!HasHScroll())
        frame.mBottom -= 1;
    return frame;
}

// Text ---------------------------------------------------------------------------------

LStr LEditText::GetText()
{
    return mEditor ? mEditor->GetText() : mText;
}

void LEditText::SetText(const LStr& text)
{
    if (mEditor) {
        // Brings mText up to date first, so the comparison is with the text being edited; setting
        // an equal text then leaves the editor alone.
        mText = mEditor->GetText();
        if (!LStr::Equals(text, mText)) {
            mText = text;
            mEditor->SetText(text);
        }
    } else if (!LStr::Equals(text, mText)) {
        mText = text;
        InvalidateTextArea();
    }
    UpdateScrollBars();
}

// During editing the change goes through kOpUnfocus, so the owner receives LEditText_Unfocused
// although the field asks for the editor back straight away.
void LEditText::SetFont(const LFont& font)
{
    if (LFont::Equals(font, mFont))
        return;
    mFont = font;
    mTextBox.SetFont(font);
    if (mEditor) {
        // Editing again rebuilds the editor with the new font.
        SetState(kOpUnfocus);
        SetState(kOpFocus);
    } else {
        InvalidateTextArea();
    }
}

void LEditText::SetColors(const LThemeColorRef& background, const LTextColorRef& text)
{
    mBackColor = background;
    mTextColor = text;
    if (mEditor)
        mEditor->SetColors(mBackColor, mTextColor);
    const LRegionRef area = LRegion::FromRect(InnerRect());
    Invalidate(area, area);
}

void LEditText::SelectAll()
{
    if (mEditor)
        mEditor->SelectAll();
}

void LEditText::Activate()
{
    if (!IsFocusedInKey())
        Send(LPane_ReqFocus, this, LHandler::mNext);
    else if (mEditor)
        mEditor->SelectAll();
}

// The result is false in every case: the focus is asked for by event, and the text is selected
// only if that event left the field focused with an editor.
bool LEditText::RequestFocus(bool, bool)
{
    if (CanEdit()) {
        Send(LPane_ReqFocus, this, LHandler::mNext);
        if (mEditor && HasFlags(kFocused))
            mEditor->SelectAll();
    }
    return false;
}

bool LEditText::CanEdit()
{
    // Shown and window shown, neither inactive bit; a disabled field does not edit either.
    if ((mFlags & (kShown | kWindowShown | kInactive | kInactiveByContainer)) != (kShown | kWindowShown) ||
        !(mFlags & kEnabled))
        return false;
    LDrawContext context;
    LDrawContext::ForPane(context, this);
    CLRect inner = InnerRect();
    if (inner.IsEmpty())
        return false;
    // The inner rectangle is in the field's coordinates; the origin brings it into those of
    // mVisible.
    inner.Offset(context.mOrigin.mX, context.mOrigin.mY);
    LRegionRef visible = LRegion::FromRect(inner);
    LRegion::Intersect(visible, context.mVisible);
    // The whole inner rectangle must be visible. If a container change cuts off a single row of
    // pixels, OnStateChange finds the field not editable and drops the focus.
    return LRegion::Equals(visible, LRegion::FromRect(inner));
}

i32 LEditText::TextWidthOf(const LStr& text)
{
    // A box of its own leaves the text and line mode of mTextBox alone.
    LTextBox box;
    box.SetFont(mFont);
    box.SetText(text);
    return box.TextWidth();
}

LStr LEditText::ShownText()
{
    if (!(mStyle & kPassword))
        return mText;
    // One asterisk for each unit of Length(): a text of length 3 is drawn as three asterisks.
    return LStr(std::string(mText.Length(), '*').c_str());
}

// The byte comes by pointer because FilterText keeps the byte as it stands after the call, so an
// implementation may replace it as well as refuse it.
bool LEditText::AcceptChar(u8*)
{
    return true;
}

// Passes each byte through the owner's AcceptChar. If that refuses digits, "a1b" becomes "ab" with
// true, while "12" becomes empty with false. An empty text also gives false.
bool LEditText::FilterText(LEditText* owner, i32, LStr* text)
{
    std::string kept;
    kept.reserve(text->Length());
    for (u32 i = 0; i < text->Length(); ++i) {
        u8 byte = u8(text->CStr()[i]);
        if (owner->AcceptChar(&byte))
            kept.push_back(char(byte));
    }
    // Equal length is not enough to leave the text as it is, since AcceptChar may have replaced a
    // byte.
    if (kept.size() != text->Length() || kept.compare(0, kept.size(), text->CStr(), text->Length()) != 0)
        *text = LStr(kept.data(), u32(kept.size()));
    return !kept.empty();
}

void LEditText::NotifyChange()
{
    Send(LEditText_Change, this, LHandler::mNext);
}

void LEditText::NotifyUnfocused()
{
    Send(LEditText_Unfocused, this, LHandler::mNext);
}

// Editing -------------------------------------------------------------------------------

CEditText* LEditText::CreateEditor()
{
    auto* editor = new CEditText(this, InnerRect(), TextArea(), &LEditText::FilterText, mLineMode,
                                 mFont, (mStyle & kPassword) != 0, mFieldTakesClicks);
    // On failure the caller gets null, and the field goes on drawing its text itself.
    if (!editor->IsValid()) {
        delete editor;
        return nullptr;
    }
    editor->SetColors(mBackColor, mTextColor);
    // mEditor is not set yet, so a change notice sent during this fill does not count as an edit
    // in HandleEvent.
    editor->SetText(mText);
    return editor;
}

void LEditText::DestroyEditor(CEditText* editor)
{
    if (!editor)
        return;
    // Read before the delete, as the editor holds the only up-to-date copy of the text.
    mText = editor->GetText();
    delete editor;
}

void LEditText::StartEditing()
{
    // Saved before mEditor is set: from then on a CEditText_Scroll notice makes UpdateScrollBars
    // overwrite both ranges with the editor's position.
    const i32 x = mHRange.mValue;
    const i32 y = mVRange.mValue;
    mEditor = CreateEditor();
    if (!mEditor)
        return;
    mEditor->SetActive(true);
    mEditor->ScrollTo(x, y);
    UpdateScrollBars();
}

// Neither repaints nor notifies. kOpUnfocus adds both itself, while kOpWindowHidden ends the
// editing silently.
void LEditText::EndEditing()
{
    if (!mEditor)
        return;
    CEditText* editor = mEditor;
    editor->DismissCompletion();
    // The pane stops editing before the editor goes: its notices no longer reach the pane.
    mEditor = nullptr;
    DestroyEditor(editor);
}

void LEditText::UpdateScrollBars()
{
    if (!HasVScroll() && !HasHScroll())
        return;
    i32 width = 0, height = 0;
    TextExtent(width, height);
    const CLRect area = TextArea();
    const i32 lineHeight = mTextBox.LineHeight();
    i32 scrollX = mHRange.mValue, scrollY = mVRange.mValue;
    // While editing, the editor's position counts; the ranges only follow it.
    if (mEditor)
        mEditor->GetScroll(scrollX, scrollY);
    // Text that fits gives a maximum of 0, which forces the value to 0. The page is at least 1,
    // even when the area is smaller than a line.
    auto fill = [](ScrollRange& range, i32 value, i32 maximum, i32 page) {
        range.mMin = 0;
        range.mMax = std::max(0, maximum);
        range.mValue = std::clamp(value, 0, range.mMax);
        range.mPage = page < 2 ? 1 : page;
    };
    // Text 300 high in an area 40 high with lines of 14 gives a maximum of 260 and a page of 26,
    // so one line stays in sight when paging.
    if (HasVScroll())
        fill(mVRange, scrollY, height - area.Height(), area.Height() - lineHeight);
    // The 2 equals kTextInset, by which the text starts right of the area's edge; without it the
    // last two pixels could not be scrolled into view. Text 200 wide in an area of 80 gives 122.
    if (HasHScroll())
        fill(mHRange, scrollX, width - area.Width() + 2, area.Width() - lineHeight);
    if (mVScroll)
        mVScroll->SetRange(mVRange.mValue, mVRange.mMin, mVRange.mMax, mVRange.mPage);
    if (mHScroll)
        mHScroll->SetRange(mHRange.mValue, mHRange.mMin, mHRange.mMax, mHRange.mPage);
}

// The ranges must hold the new position already; this only carries it to the editor or has the
// drawn text repainted.
void LEditText::ScrollBarChanged()
{
    if (mEditor)
        mEditor->ScrollTo(mHRange.mValue, mVRange.mValue);
    else
        InvalidateTextArea();
}

// True only when the position moved. At 250 of 260 a request for 280 moves to 260 and gives true;
// the same request again gives false, which lets a wheel turn pass on.
bool LEditText::ScrollBarSetValue(bool vertical, i32 value)
{
    if (vertical ? !HasVScroll() : !HasHScroll())
        return false;
    ScrollRange& range = vertical ? mVRange : mHRange;
    // The clamp needs mMin not above mMax, which UpdateScrollBars ensures by keeping the maximum
    // at 0 or more.
    const i32 clamped = std::clamp(value, range.mMin, range.mMax);
    if (clamped == range.mValue)
        return false;
    range.mValue = clamped;
    if (LScrollBar* bar = vertical ? mVScroll : mHScroll)
        bar->SetValue(clamped);
    ScrollBarChanged();
    return true;
}

void LEditText::TextExtent(i32& width, i32& height)
{
    mTextBox.SetFont(mFont);
    mTextBox.SetLineMode(mLineMode);
    // Not ShownText, which reads mText and may lag behind the editor.
    const LStr current = GetText();
    mTextBox.SetText((mStyle & kPassword) ? LStr(std::string(current.Length(), '*').c_str()) : current);
    width = mTextBox.TextWidth();
    height = mLineMode == kWrapped ? mTextBox.HeightForWidth(TextArea().Width())
                                   : mTextBox.TextBlockHeight();
}

// Invalidation ---------------------------------------------------------------------------

void LEditText::InvalidateBorder()
{
    if (mStyle & kNoFrame)
        return;
    // Only the ring is invalidated, so a change of focus does not repaint the text.
    const LRegionRef ring = MakeBorderRingRegion(LTextFieldBorder(), FrameRect());
    Invalidate(ring, ring);
}

void LEditText::InvalidateTextArea()
{
    const LRegionRef area = LRegion::FromRect(TextArea());
    Invalidate(area, area);
}

// Events ----------------------------------------------------------------------------------

LEvent LEditText::HandleKeyDown(LEvent event)
{
    // Sorts the key into one of two ways. Native keys are left to the editor; the others are
    // offered to the next handler as LEditText_Down and go to LPane only if the offer comes back
    // untaken.
    const u32 keyClass = KeyClass(gKeyboard->Unicode(), gKeyboard->Char());
    const u8 c = gKeyboard->Char();
    const bool modified = gKeyboard->IsControl() || gKeyboard->IsShift() ||
                          gKeyboard->IsOption() || gKeyboard->IsCommand();
    const bool lines = mLineMode == kLines || mLineMode == kWrapped;
    bool native = false;
    // With all text selected and no modifier held, classes 1 to 4 are offered to the owner.
    // Classes 3 and 4 also need a multi-line mode to be native without a modifier.
    if (keyClass == 1 || keyClass == 2)
        native = modified || !mEditor->IsAllSelected();
    else if (keyClass == 3 || keyClass == 4)
        native = modified || (lines && !mEditor->IsAllSelected());
    else if (c == 3 || c == 13)
        native = lines;
    else if (c == 8 || c == 127)
        native = true;
    else if (c == 9)
        native = mLineMode == kLines;
    if (native) {
        // The event ends here, but the key stays marked as unhandled so that the native field
        // still gets it.
        gKeyboard->SetHandled(false);
        return Consumed();
    }
    // Cleared before the offer: HandleEvent sets it during the Send below if the event returns to
    // the field.
    mOfferReturned = 0;
    {
        DeathWatch watch(*this);
        Send(LEditText_Down, this, LHandler::mNext);
        if (watch.mDead)
            return Consumed();  // the owner took the key and the field with it
    }
    if (!mOfferReturned) {
        // The owner took the key: the field does nothing with it.
        gKeyboard->SetHandled(true);
        return Consumed();
    }
    return LPane::HandleEvent(event);
}

LEvent LEditText::HandleEvent(LEvent event)
{
    if (mEditor && event.mSender == mEditor) {
        if (event.Is(CEditText_Change)) {
            // The owner may delete the field in its change handler, and UpdateScrollBars would
            // then use freed members.
            DeathWatch watch(*this);
            NotifyChange();
            if (!watch.mDead)
                UpdateScrollBars();
            return Consumed();
        }
        if (event.Is(CEditText_Scroll)) {
            UpdateScrollBars();
            return Consumed();
        }
    }
    if (event.mSender == this && event.Is(LEditText_Down)) {
        // An offered key came back: nobody took it.
        mOfferReturned = 1;
        return event;
    }
    // The editor sees the event ahead of the key rules; what it takes here does not reach
    // HandleKeyDown.
    if (mEditor && mEditor->HandleEditorEvent(event))
        return Consumed();
    if (mEditor && gKeyboard && event.mSender == gKeyboard && event.Is(LKeyboard_Down))
        return HandleKeyDown(event);
    if (gMouse && event.mSender == gMouse && !(mFlags & (kInactive | kInactiveByContainer))) {
        if (event.Is(LMouse_Cursor) && TextArea().Contains(ScreenToPane(*this, gMouse->Location()))) {
            SetCursorShape(kIBeamCursor);
            return Consumed();
        }
        if (event.Is(LMouse_Click) && TextArea().Contains(ScreenToPane(*this, gMouse->Location()))) {
            if (!CanEdit())
                return Consumed();
            // The request can create the editor before it returns, so the click that starts the
            // editing is also passed to the new editor.
            Send(LPane_ReqFocus, this, LHandler::mNext);
            if (mEditor)
                mEditor->MouseDown();
            InvalidateTextArea();
            return Consumed();
        }
    }
    if (event.Is(LScrollBar_Change) && event.mSender &&
        (event.mSender == mVScroll || event.mSender == mHScroll)) {
        auto* bar = static_cast<LScrollBar*>(event.mSender);
        ScrollRange& range = bar == mVScroll ? mVRange : mHRange;
        range.mValue = bar->GetValue();
        ScrollBarChanged();
        return Consumed();
    }
    if (event.Is(LMouse_Wheel) && gMouse && (HasVScroll() || HasHScroll())) {
        const i32 dx = gMouse->WheelX();
        const i32 dy = gMouse->WheelY();
        // The larger movement picks the axis, and a tie goes to the vertical one.
        const bool vertical = std::abs(dy) >= std::abs(dx);
        const ScrollRange& range = vertical ? mVRange : mHRange;
        // The wheel amount is subtracted: at value 50 a dy of 10 asks for 40. If nothing moves, at
        // an end of the range or without a bar on that axis, the event goes on to LPane.
        if (ScrollBarSetValue(vertical, range.mValue - (vertical ? dy : dx)))
            return Consumed();
    }
    // The bar is taken from the sender because mVScroll or mHScroll is assigned only after its
    // constructor returns. Later state changes reach the bars through OnStateChange.
    if (event.Is(LPane_Constructing) && event.mSender != this) {
        // A child of the field is one of its scroll bars: it takes the field's window states.
        auto* child = static_cast<LPane*>(event.mSender);
        if (HasFlags(kEnabled | kWindowActive))
            child->SetState(kOpWindowActive);
        if (HasFlags(kShown | kWindowShown))
            child->SetState(kOpWindowShown);
        if (HasFlags(kWindowKey))
            child->SetState(kOpWindowKey);
        return Consumed();
    }
    return LPane::HandleEvent(event);
}

// Some cases call SetState again, so this method is re-entered and the inner operation finishes
// before the outer one reaches the bars and the editor.
void LEditText::OnStateChange(u32 op)
{
    LPane::OnStateChange(op);
    switch (op) {
    case kOpShow:
    case kOpHide:
        InvalidateBorder();
        break;
    case kOpDisable:
        // A disabled field gives up the focus the way a hidden one does.
        if (HasFlags(kFocused))
            SetState(kOpUnfocus);
        break;
    case kOpWindowHidden:
        EndEditing();
        break;
    case kOpContainerChanged:
        if (mEditor) {
            // The editor follows the field to its new place as long as the inner rectangle is
            // wholly visible; otherwise the editing ends.
            if (CanEdit()) {
                LDrawContext context;
                LDrawContext::ForPane(context, this);
                mEditor->SetFrames(InnerRect(), TextArea(), context);
            } else {
                SetState(kOpUnfocus);
            }
        }
        break;
    case kOpFocus:
        InvalidateBorder();
        // A repeated focus operation must not make a second editor over the first.
        if (!mEditor && CanEdit())
            StartEditing();
        break;
    case kOpUnfocus:
        InvalidateBorder();
        if (mEditor) {
            // The notice comes last, so the owner finds the editor gone and the text in mText.
            // Without an editor there is no notice.
            EndEditing();
            InvalidateTextArea();
            NotifyUnfocused();
        }
        break;
    case kOpWindowKey:
    case kOpWindowNotKey:
        // The focused look depends on the window being key as well, so the border changes although
        // the focus stays.
        if (HasFlags(kFocused))
            InvalidateBorder();
        break;
    case kOpLayOutAgain:
        if (HasFlags(kFocused))
            SetState(kOpUnfocus);
        UpdateScrollBars();
        {
            const LRegionRef all = LRegion::FromRect(mRect);
            Invalidate(all, all);
        }
        break;
    default:
        break;
    }
    // Focus and enable operations are not passed on; the bars get only the visibility, window and
    // container ones.
    if (PassesToBars(op)) {
        if (mVScroll)
            mVScroll->SetState(op);
        if (mHScroll)
            mHScroll->SetState(op);
    }
    if (mEditor)
        mEditor->SetActive(IsFocusedInKey());
}

void LEditText::OnRectChanged(const CLRect& old)
{
    // The bars share the field's coordinates, so a move carries them along too.
    if (mVScroll || mHScroll) {
        PlaceScrollBars();
        // A mere move leaves the ranges valid; only a new size changes the page and the maximum.
        if (!old.SameSize(mRect))
            UpdateScrollBars();
    }
    if (mEditor) {
        LDrawContext context;
        LDrawContext::ForPane(context, this);
        mEditor->SetFrames(InnerRect(), TextArea(), context);
    }
    if (HasFlags(kShown | kWindowShown)) {
        // Covers the old place as well as the new one, each grown by a pixel on every side, so
        // nothing of the old image remains.
        CLRect before = old;
        before.Inset(-1, -1);
        CLRect after = mRect;
        after.Inset(-1, -1);
        LRegionRef area = LRegion::FromRect(before);
        LRegion::Union(area, LRegion::FromRect(after));
        Invalidate(area, area);
    }
}

// A framed field is tested against the shape of its border instead of its plain rectangle.
bool LEditText::Intersects(const LRegionRef& region)
{
    if (mStyle & kNoFrame)
        return LPane::Intersects(region);
    return (mFlags & kShown) && HitTestBorder(LTextFieldBorder(), region, FrameRect());
}

// The bars are asked first, since they lie outside the text area. A point on the frame or in a
// margin finds nothing.
LPane* LEditText::FindPaneAt(const CLPoint& point)
{
    for (LScrollBar* bar : {mVScroll, mHScroll}) {
        if (LPane* hit = bar ? bar->FindPaneAt(point) : nullptr)
            return hit;
    }
    return LPane::FindPaneAt(point) && TextArea().Contains(point) ? this : nullptr;
}

// Negative codes ask for parts of the width. With frame and margin, no bar and text 100 wide, -1
// gives 4, -2 gives 6 and the default 107.
i32 LEditText::PrefWidth(LPort&, i32 code)
{
    const i32 left = LeftMargin();
    switch (code) {
    case -13:
        return TextWidthOf(LStr("M"));
    case -11:
    case -1:
        return LeftFrameWidth();
    case -2:
        return 2 * left + 2 + VScrollWidth();
    default: {
        i32 width = 0, height = 0;
        TextExtent(width, height);
        return width + 2 * left + 3 + VScrollWidth();
    }
    }
}

i32 LEditText::PrefHeight(LPort&, i32 code)
{
    const i32 top = TopMargin();
    switch (code) {
    case -12:
    case -10:
        mTextBox.SetFont(mFont);
        return mTextBox.LineBottom() + top;
    case -11:
    case -1:
        return top;
    case -2:
        return 2 * top + HScrollHeight();
    // One line high in every line mode: a line height of 14 with frame and margin and no
    // horizontal bar gives 18.
    default:
        mTextBox.SetFont(mFont);
        return mTextBox.LineHeight() + 2 * top + HScrollHeight();
    }
}

void LEditText::Draw(LPort& port)
{
    if (!(mStyle & kNoFrame)) {
        u32 flags = kAdornShown;
        if (HasFlags(kEnabled | kWindowActive))
            flags |= kAdornActive;
        if (IsFocusedInKey())
            flags |= kAdornFocused;
        LTextFieldBorder().Draw(port, FrameRect(), flags);
    }
    DrawInner(port);
    // The bars after the text; a bar in a window paints itself, so this draws only into bitmaps.
    for (LScrollBar* bar : {mVScroll, mHScroll}) {
        if (bar && (bar->Flags() & kShown))
            bar->Draw(port);
    }
}

void LEditText::DrawInner(LPort& port)
{
    const CLRect area = TextArea();
    if (!LRegion::IntersectsRect(port.Clip(), area))
        return;
    const CLRect inner = InnerRect();
    if (mEditor) {
        // The native field paints the text area itself.
        LRegionFill fill;
        // Leaves just the band between the two rectangles, one pixel wide where there are margins.
        fill.mRegion = LRegion::FromRect(inner);
        LRegion::Subtract(fill.mRegion, LRegion::FromRect(area));
        fill.mColor = mBackColor;
        fill.Paint(port);
        return;
    }
    LRectFill fill;
    fill.mRect = inner;
    fill.mColor = mBackColor;
    fill.Paint(port);
    CLRect clip = area;
    clip.mLeft += kTextInset;
    // The saver must live until DrawText is done; the narrowed clip keeps scrolled text out of the
    // inset and the margins.
    LPortClipSaver saver(port.IntersectClip(LRegion::FromRect(clip)));
    CLRect rect = clip;
    // Scrolling moves only the left and top edges: at a value of 30 the text starts 30 further
    // left, while the right and bottom edges stay.
    rect.mLeft -= mHRange.mValue;
    rect.mTop -= mVRange.mValue;
    DrawText(port, rect);
}

void LEditText::DrawText(LPort& port, const CLRect& rect)
{
    // Everything is set anew for each drawing, because TextExtent and PrefHeight use the same box
    // and leave their own settings in it.
    mTextBox.SetColor(mTextColor);
    mTextBox.SetLineMode(mLineMode);
    mTextBox.SetFont(mFont);
    mTextBox.SetText(ShownText());
    CLRect box = rect;
    box.Offset(0, mTextBox.Descent());
    mTextBox.SetRect(box);
    mTextBox.Draw(port);
}
