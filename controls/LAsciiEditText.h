#pragma once

// An edit field that asks for ASCII-capable (Latin) keyboard input while it edits: enabled,
// window active and focused. Otherwise, and when it goes, the input settings it changed are
// given back. Main thread only.

#include "controls/LEditText.h"
#include "framework/LAsciiInputGuard.h"

class LAsciiEditText : public LEditText {
public:
    LAsciiEditText(LPane* parent, u32 lineMode, u32 style);
    ~LAsciiEditText() override;

    void OnStateChange(u32 op) override;

    bool IsAsciiSelected() const { return mGuard.IsSelected(); }

private:
    LAsciiInputGuard mGuard;
};
