/*
 * Holds a text that is replaced or cleared as a whole, not edited by character. Cut, paste, delete
 * and backspace go through Change, which stores the text and then notifies the next handler.
 * HandleEvent enables the menu commands and later passes the chosen one to HandleCommand. A mouse
 * click goes out as CTextSlot_Click first, and asks for the focus only when that event reaches the
 * slot itself. State changes set the text colour and decide whether slot and frame are redrawn.
 */
#include "controls/CTextSlot.h"

#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LMouse.h"
#include "framework/LPainters.h"
#include "framework/LScrap.h"
#include "framework/LStdCmds.h"

namespace {

constexpr i32 kTextBackground = 6;
constexpr i32 kSelectedTextBackground = 3;
constexpr u32 kSelectedTextColor = 1;
constexpr u32 kPlainTextColor = 0;
constexpr u8 kBackspace = 8;

bool ClipboardHasText()
{
    // The empty probe only stands for the kind of data looked for; nothing is read from the
    // clipboard.
    LTextScrap probe;
    return gScrap && gScrap->HasFlavor(probe);
}

}  // namespace

CTextSlot::CTextSlot(LPane* parent, u32 slotFlags) : LTextPane(parent, 0), mSlotFlags(slotFlags)
{
    mFlags &= ~kInactive;
    LFont font;
    GetStdFont(font, kStdFontApplication);
    mTextBox.SetFont(font);
    LThemeColorRef back;
    SetThemeColor(back, kTextBackground);
    SetBackColor(back);
}

void CTextSlot::SetBackColor(const LThemeColorRef& colour)
{
    mBackColor = colour;
    // The flag has to follow the colour: a null colour clears it, and Draw then fills nothing
    // unless the slot is focused.
    if (mBackColor)
        mFlags |= kOwnBackground;
    else
        mFlags &= ~kOwnBackground;
}

void CTextSlot::Change(const LStr& text)
{
    // The text is set first, so a handler of the event reads the new one. The event also goes out
    // when the text is the same as before.
    SetText(text);
    DispatchEvent(LEvent::Make(CTextSlot_Changed, this, LHandler::mNext));
}

bool CTextSlot::HandleCommand(LEvent& event)
{
    // The sender of "LMenuItem_Selected" is the chosen item.
    const LMenuItem* item = static_cast<const LMenuItem*>(event.mSender);
    if (item->HasCommand(LStdCmd_Cut) && Editable()) {
        // Cut takes the whole text, fetched before Change empties the slot.
        const LStr text = Text();
        if (gScrap)
            gScrap->Put(new LTextScrap(text));
        Change(LStr());
        return true;
    }
    if (item->HasCommand(LStdCmd_Copy)) {
        if (gScrap)
            gScrap->Put(new LTextScrap(Text()));
        return true;
    }
    if (item->HasCommand(LStdCmd_Paste) && Editable()) {
        LTextScrap scrap;
        // Without a clipboard, without text on it or after a failed read the slot keeps its text
        // and sends no event, yet the command counts as handled.
        if (gScrap && gScrap->HasFlavor(scrap) && gScrap->Read(scrap))
            Change(scrap.Text());
        return true;
    }
    if (item->HasCommand(LStdCmd_Delete) && Clearable()) {
        Change(LStr());
        return true;
    }
    return false;
}

LEvent CTextSlot::HandleEvent(LEvent event)
{
    // This branch doesn't return, so the base class also gets the event and can act on the same
    // menu bar.
    if (event.Is(LMenuBar_Ready) && event.mSender && IsLive()) {
        // The sender of "LMenuBar_Ready" is the bar being refreshed.
        auto* bar = static_cast<LMenuBar*>(event.mSender);
        if (Editable() && ClipboardHasText())
            bar->EnableCommand(LStdCmd_Paste);
        if (!Text().IsEmpty())
            bar->EnableCommand(LStdCmd_Copy);
        if (Editable())
            bar->EnableCommand(LStdCmd_Cut);
        if (Clearable())
            bar->EnableCommand(LStdCmd_Delete);
    } else if (event.Is(LMenuItem_Selected) && event.mSender && IsLive()) {
        // A command the slot doesn't handle goes on to the base class.
        if (HandleCommand(event)) {
            LEvent::Consume(event);
            return event;
        }
    } else if (gMouse && event.mSender == gMouse && event.Is(LMouse_Click)) {
        ClickFocus();
        return LEvent::Make(CTextSlot_Click, this, LHandler::mNext);
    } else if (event.mSender == this && event.Is(CTextSlot_Click)) {
        // A slot that can't be cleared doesn't ask for the focus; its click event is returned as
        // it came.
        if (Clearable())
            return LEvent::Make(LPane_ReqFocus, this, LHandler::mNext);
        return event;
    } else if (gKeyboard && event.Is(LKeyboard_Char) && gKeyboard->Char() == kBackspace &&
               Clearable()) {
        // One backspace empties the slot instead of removing the last character.
        Change(LStr());
        LEvent::Consume(event);
        return event;
    }
    return LTextPane::HandleEvent(event);
}

void CTextSlot::OnStateChange(u32 op)
{
    if (op == kOpFocus)
        MakeTextColor(mTextColor, kSelectedTextColor);
    else if (op == kOpUnfocus)
        MakeTextColor(mTextColor, kPlainTextColor);
    // A change needs a redraw only if it can be seen. FrameState needs focus, enabled state and an
    // active window together, so enabling an unfocused slot changes nothing in the frame.
    bool redraw = false;
    switch (op) {
    case kOpShow:
    case kOpHide:
        redraw = HasFlags(kWindowShown);
        break;
    case kOpEnable:
    case kOpDisable:
        redraw = HasFlags(kFocused | kWindowActive);
        break;
    case kOpWindowActive:
    case kOpWindowInactive:
        redraw = HasFlags(kFocused | kEnabled);
        break;
    case kOpFocus:
    case kOpUnfocus:
        // Focus changes the text colour and the fill, whatever the other flags are.
        redraw = true;
        break;
    default:
        break;
    }
    if (redraw) {
        LRegionRef area = LRegion::FromRect(mRect);
        // The frame lies outside mRect; without its ring, pixels of the old frame would stay on
        // screen.
        LRegion::Union(area, CSlotFocusFrame::Ring(mRect));
        InvalidateInContainer(area, area);
    }
    LTextPane::OnStateChange(op);
}

bool CTextSlot::Intersects(const LRegionRef& region)
{
    if (!HasFrame())
        return LTextPane::Intersects(region);
    // The test gets the frame as well, since a region may touch the border and miss mRect.
    return (mFlags & kShown) && HitTestBorder(mFrame, region, mRect);
}

u32 CTextSlot::FrameState() const
{
    // A focused slot that is disabled or in an inactive window gets the same frame state as an
    // unfocused one.
    return HasFlags(kFocused | kEnabled | kWindowActive) ? (kAdornShown | kAdornActive | kAdornFocused)
                                                         : (kAdornShown | kAdornActive);
}

void CTextSlot::Draw(LPort& port)
{
    if (HasFrame())
        mFrame.Draw(port, mRect, FrameState());
    LThemeColorRef fill;
    // The focus fill replaces the slot's own colour and, unlike the frame, doesn't depend on the
    // window being active.
    if (mFlags & kFocused)
        SetThemeColor(fill, kSelectedTextBackground);
    else
        fill = mBackColor;
    if (fill) {
        LRectFill paint;
        paint.mRect = mRect;
        paint.mColor = fill;
        paint.Paint(port);
    }
    // Text and focus ring come after the fill, which would otherwise cover them.
    LTextPane::Draw(port);
    DrawFocusRing(port);
}
