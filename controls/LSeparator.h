#pragma once

// The themed separator: a one-pixel line along the longer side of the pane's rectangle,
// through its middle, in a tone between the desktop's window and text colours (so it follows
// light and dark palettes). Preferred width and height 1 for every size code. The pane is
// inactive and paints its rectangle itself (the port's
// background beside the line). Main thread only.

#include "framework/LPane.h"

class LSeparator : public LPane {
public:
    // parent (not owned) is next handler and container.
    explicit LSeparator(LPane* parent);

    // The line within the rectangle.
    CLRect LineRect() const;

    i32 PrefWidth(LPort& context, i32 code) override;
    i32 PrefHeight(LPort& context, i32 code) override;
    void Draw(LPort& port) override;
};
