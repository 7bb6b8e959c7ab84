#pragma once

// The progress bar: a determinate native bar of 0 to 100 without text. Nothing sets its value;
// it stays at 0. It is a view that only shows: no target, no font, no enabling. Main thread
// only.

#include "controls/LStdCtl.h"

class LProgressBar : public LStdCtl {
public:
    // parent: next handler and container (not owned).
    explicit LProgressBar(LPane* parent);

    i32 PrefWidth(LPort& port, i32 query) override;
    i32 PrefHeight(LPort& port, i32 query) override;
    u32 Maximum() const { return mMaximum; }

private:
    u32 mMaximum = 100;
};
