/*
 * Turns Return, Enter, Escape, the close box and clicks into one kind of choice. A key or the
 * close box yields LStdCtl_Selected addressed to the dialog, as a click on the button would, and
 * HandleEvent then renames it for the next handler. In a modal dialog that event, unless it is
 * consumed on the way, comes back to its sender and sets mResult, which RunModal clears beforehand
 * and returns.
 */
#include "controls/LDialog.h"

#include "foundation/LThread.h"
#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LStdCmds.h"
#include "framework/LWindow.h"

namespace {

constexpr u8 kEnterChar = 3;
constexpr u8 kReturnChar = 13;
constexpr u8 kEscapeChar = 27;
constexpr i32 kModalBackground = 2;
constexpr i32 kWindowBackground = 1;

LEvent Consumed()
{
    return {};
}

LEvent SelectedFrom(LStdButton* button, LDialog* dialog)
{
    return LEvent::Make(LStdCtl_Selected, button, dialog);
}

}  // namespace

LDialog::LDialog(LHandler* owner, LPane* container, const LFrameSpec& spec)
    : LFrame(owner, container, spec)
{
    if (!Window())
        return;
    LThemeColorRef background;
    SetThemeColor(background,
                  spec.mKind == LFrameSpec::kModalDialog ? kModalBackground : kWindowBackground);
    SetBackColor(background);
}

LDialog::~LDialog() = default;

// The replaced button is told to drop its look, so it must still exist at that moment; set null
// here before deleting a default button.
void LDialog::SetDefaultButton(LStdButton* button)
{
    if (button == mDefaultButton)
        return;
    if (mDefaultButton)
        mDefaultButton->SetDefault(false);
    mDefaultButton = button;
    if (button)
        button->SetDefault(true);
}

void LDialog::SetEscapeButton(LStdButton* button)
{
    mEscapeButton = button;
}

// The selection is the returned event instead of a dispatch from here, so it passes through
// HandleEvent like a click. A key whose button is missing or not live goes to the frame unchanged.
LEvent LDialog::ChooseByKey(LEvent event)
{
    const u8 c = gKeyboard->Char();
    LStdButton* button = nullptr;
    if (c == kEnterChar || c == kReturnChar)
        button = mDefaultButton;
    else if (c == kEscapeChar)
        button = mEscapeButton;
    else
        return LFrame::HandleEvent(event);
    if (!button || !button->IsLive())
        return LFrame::HandleEvent(event);
    // The look of a click: highlighted, shown, held, let go.
    button->SetHighlight(true);
    // Painted at once, because the thread sleeps through the flash and a later repaint would come
    // after the highlight is gone.
    button->UpdateNow();
    SleepMs(kFlashMs);
    button->SetHighlight(false);
    return SelectedFrom(button, this);
}

LEvent LDialog::ChooseByCloseBox(LEvent event)
{
    LStdButton* button = mEscapeButton ? mEscapeButton : mDefaultButton;
    if (!button)
        return LFrame::HandleEvent(event);
    // A hidden or disabled button swallows the close; the frame gets it only when neither button
    // is set.
    if (!button->IsShownEnabled())
        return Consumed();
    return SelectedFrom(button, this);
}

LEvent LDialog::HandleEvent(LEvent event)
{
    if (event.Is(LKeyboard_Down) && gKeyboard && event.mSender == gKeyboard)
        return ChooseByKey(event);
    if (event.Is(LWindow_Close) && Window() && event.mSender == Window())
        return ChooseByCloseBox(event);
    // The sender must not be null: an unset button is null too and would match it.
    if (event.Is(LStdCtl_Selected) && event.mSender) {
        if (event.mSender == mDefaultButton)
            return LEvent::Make(LDialog_Default, this, LHandler::mNext);
        if (event.mSender == mEscapeButton)
            return LEvent::Make(LDialog_Escape, this, LHandler::mNext);
    }
    return LFrame::HandleEvent(event);
}

LModalDialog::LModalDialog(LHandler* owner, LPane* container, const LFrameSpec& spec)
    : LDialog(owner, container, spec), mTimeoutTimer(this)
{
}

LModalDialog::~LModalDialog()
{
    mTimeoutTimer.Stop();
}

LEvent LModalDialog::HandleEvent(LEvent event)
{
    if (event.Is(LMenuBar_Ready) && event.mSender) {
        // Nothing behind the dialog enables anything meanwhile.
        static_cast<LMenuBar*>(event.mSender)->EnableCommand(LStdCmd_Help, "");
        return LEvent::Forward(event, event.mSender);
    }
    if (event.Is(LMenuItem_Selected) && event.mSender) {
        if (static_cast<LMenuItem*>(event.mSender)->HasCommand(LStdCmd_Help))
            return LDialog::HandleEvent(event);
        return LEvent::Forward(event, event.mSender);
    }
    if (event.Is(LTimer_Expire) && event.mSender == &mTimeoutTimer) {
        // Wakes the modal step; the step decides nothing.
        mTimeoutTimer.Start(0, 0);
        return Consumed();
    }
    if (event.mSender == this && (event.Is(LDialog_Default) || event.Is(LDialog_Escape))) {
        mResult = event.Is(LDialog_Default) ? kDefault : kEscape;
        return Consumed();
    }
    return LDialog::HandleEvent(event);
}

// One dispatch of LHandler_Mode is one step. A result set before the call is lost, so an earlier
// choice cannot decide this step.
i32 LModalDialog::RunModal(u32 timeoutMs)
{
    if (Window() && !Window()->IsVisible())
        Show();
    mResult = kUndecided;
    mTimeoutTimer.Start(timeoutMs, 0);
    DispatchEvent(LEvent::Make(LHandler_Mode, this, LHandler::mNext));
    mTimeoutTimer.Stop();
    return i32(mResult);
}

i32 LModalDialog::DoModal()
{
    i32 result = 0;
    // A step that ends undecided is followed by another, so a SetResult(0) made during a step
    // keeps the dialog running.
    while (result == 0)
        result = RunModal(kForever);
    return result;
}
