#pragma once

// The two-state button, showing an image or a title, and its "+" variant. It tracks the mouse
// itself (the native button is only its look): a press highlights it ("CStateButton_Push")
// and takes the capture; moving off and on again follows with "CStateButton_Unpush" and
// "CStateButton_Push"; the release ends the press and, inside, sends "LStdCtl_Selected". A
// press that the mouse judges a double click of this button is first "CStateButton_DblClk";
// when nobody takes that, the press is handled as a plain one. Main thread only.

#include "controls/LStdCtl.h"
#include "foundation/LTicks.h"
#include "framework/LImage.h"

class CStateButton : public LStdCtl {
public:
    // Style flag: the small look.
    static constexpr u32 kSmall = 0x2;

    // parent: next handler and container (not owned).
    CStateButton(LPane* parent, const LCtlSpec& spec, u32 style);

    LEvent HandleEvent(LEvent event) override;
    LEvent TrackMouseDown() override;
    i32 PrefWidth(LPort& port, i32 query) override;
    i32 PrefHeight(LPort& port, i32 query) override;

    // A different image goes to the native button (null: the shared empty image).
    void SetImage(LImage* image);
    const LImageRef& Image() const { return mImage; }
    // On for 1, off for anything else.
    void SetState(i32 state);
    bool IsPressed() const { return (mPressBits & kPressMask) == kPressed; }
    bool IsSmall() const { return mSmall != 0; }

private:
    static constexpr u32 kPressMask = 0x6;
    static constexpr u32 kPressed = 0x2;

    void SetPressed(bool pressed);
    // The mouse within the rectangle.
    bool MouseInside();
    // The pane when the native button paints nowhere (drawn into a bitmap).
    void InvalidateOffscreen();

    LImageRef mImage;
    u8 mSmall = 0;
    u32 mPressBits = 0;
    LTicks mLastClick;
    u8 mPlainClick = 0; // the next click was a double click nobody took
};

// A small "+" button in the small system font.
class CAddButton : public CStateButton {
public:
    explicit CAddButton(LPane* parent);
};
