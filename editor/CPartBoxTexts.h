#pragma once

// The two text boxes that every part box of a diagram is measured and drawn with: the label
// box and the port box, both in the fixed-pitch standard font. The port box's line height is
// the height of a port row and the grid step of the diagram. The boxes follow font changes at
// their next use. Main thread only.

#include "foundation/LTypes.h"
#include "framework/LTextBox.h"
#include "framework/LTextColor.h"

class CPartBoxTexts {
public:
    CPartBoxTexts();
    CPartBoxTexts(const CPartBoxTexts&) = delete;
    CPartBoxTexts& operator=(const CPartBoxTexts&) = delete;

    LTextBox& LabelBox() { return mLabelBox; }
    LTextBox& PortBox() { return mPortBox; }

    i32 LabelHeight() { return mLabelBox.LineHeight(); }
    i32 RowHeight() { return mPortBox.LineHeight(); }
    // The width of one character of the port font: that of "M".
    i32 CharWidth();

    // Both boxes draw their text in the colour for a box with that selection: black on a
    // white box, the highlighted text colour on a selected one.
    void UseColorsFor(bool selected);

private:
    LTextBox mLabelBox;
    LTextBox mPortBox;
    LTextColorRef mPlainText;
    LTextColorRef mSelectedText;
};
