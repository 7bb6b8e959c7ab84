#pragma once

// Dialog bases.
//
// LDialog is a frame that owns its window and knows two of its push buttons: Return and Enter
// choose the default button, Escape the escape button, each flashed first; the close box
// chooses the escape button, or without one the default button. A choice of either button
// (a click or a key) becomes "LDialog_Default" or "LDialog_Escape" from the dialog to its
// owner; a button that is both gives "LDialog_Default". Keys and the close box without a
// usable button fall through to the frame.
//
// LModalDialog adds a result and runs the dialog in the main loop's modal sessions: an
// unconsumed "LDialog_Default" or "LDialog_Escape" comes back to the dialog and sets the result
// to 1 or 2, so an owner that consumes one keeps the dialog open. While it runs, only the help
// command is enabled in the menus, and every other choice does nothing. Runs nest.
//
// Both are built hidden by the code that runs them; their buttons are their member panes.
// Main thread only.

#include "controls/LStdButton.h"
#include "foundation/LTypes.h"
#include "framework/LFrame.h"
#include "framework/LTimer.h"

class LDialog : public LFrame {
public:
    // The flash of a button chosen by a key.
    static constexpr i32 kFlashMs = 142;

    // owner: the next handler, container: null for a dialog with its own window (neither
    // owned). The window's background: the theme colour of kind 2 for a modal dialog's window,
    // kind 1 otherwise.
    LDialog(LHandler* owner, LPane* container, const LFrameSpec& spec);
    ~LDialog() override;

    LEvent HandleEvent(LEvent event) override;

    // The previous default button loses its look; null allowed.
    void SetDefaultButton(LStdButton* button);
    void SetEscapeButton(LStdButton* button);
    LStdButton* DefaultButton() const { return mDefaultButton; }
    LStdButton* EscapeButton() const { return mEscapeButton; }

private:
    LEvent ChooseByKey(LEvent event);
    LEvent ChooseByCloseBox(LEvent event);

    LStdButton* mDefaultButton = nullptr; // not owned
    LStdButton* mEscapeButton = nullptr;  // not owned
};

class LModalDialog : public LDialog {
public:
    // Results: 0 undecided; others are a subclass's own.
    static constexpr u32 kUndecided = 0;
    static constexpr u32 kDefault = 1;
    static constexpr u32 kEscape = 2;
    static constexpr u32 kForever = 2147483647;

    LModalDialog(LHandler* owner, LPane* container, const LFrameSpec& spec);
    ~LModalDialog() override;

    LEvent HandleEvent(LEvent event) override;

    // A result other than 0 ends DoModal and the callers' loops.
    void SetResult(u32 result) { mResult = result; }
    u32 Result() const { return mResult; }
    // Shows the window when hidden, then one step of the modal session, waiting at most until
    // timeoutMs from now; the result, 0 when nothing decided it meanwhile.
    i32 RunModal(u32 timeoutMs);
    // RunModal until there is a result, which is never 0.
    i32 DoModal();

private:
    u32 mResult = kUndecided;
    LTimer mTimeoutTimer;
};
