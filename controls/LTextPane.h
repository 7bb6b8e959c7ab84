#pragma once

// The static text pane: one text box that follows the pane's rectangle, drawn clipped to it.
// The pane is inactive (clicks pass through it to what lies below). Its text colour is kept
// beside the box (null: the desktop's text colour) and given to the box at each drawing.
//
// Preferred sizes by size code q: width -13 the width of "M" in the pane's font, -11 0, any
// other the width of the text; height -12 and -10 the font's ascent, -11 0, -1 the line height,
// 0 the text block height in line modes 1 and 2 (the line height otherwise), q >= 1 in line
// mode 2 the height of the text wrapped to width q, any other q as q 0.
//
// Main thread only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/LFont.h"
#include "framework/LPane.h"
#include "framework/LTextBox.h"
#include "framework/LTextColor.h"

class LTextPane : public LPane {
public:
    // parent (not owned) is next handler and container; lineMode as LTextBox's.
    LTextPane(LPane* parent, u32 lineMode);

    // Each changes the box only when the value differs, and then invalidates the pane's
    // rectangle when the pane is shown in a shown window.
    void SetText(const LStr& text);
    void SetFont(const LFont& font);
    // 0 left, 1 centre, 2 right.
    void SetAlignment(u32 alignment);
    void SetColor(const LTextColorRef& colour);

    const LStr& Text() const { return mTextBox.Text(); }
    const LFont& Font() const { return mTextBox.Font(); }
    u32 Alignment() const { return mTextBox.Alignment(); }
    const LTextColorRef& TextColor() const { return mTextColor; }
    LTextBox& TextBox() { return mTextBox; }

    // Op 23 (fonts changed) sets the box's font again, so it measures afresh; then LPane's.
    void OnStateChange(u32 op) override;
    // The box follows the rectangle; then LPane's.
    void OnRectChanged(const CLRect& old) override;
    i32 PrefWidth(LPort& context, i32 code) override;
    i32 PrefHeight(LPort& context, i32 code) override;
    void Draw(LPort& port) override;

protected:
    // Both regions the rectangle, when shown in a shown window.
    void InvalidateRect();

    LTextColorRef mTextColor;
    LTextBox mTextBox;
};
