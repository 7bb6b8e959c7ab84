#pragma once

// The push button: a native push button whose click inside sends "LStdCtl_Selected". The
// default button only looks so; what Return does is the framework's. Main thread only.

#include "controls/LStdCtl.h"

class LStdButton : public LStdCtl {
public:
    // parent: next handler and container (not owned).
    LStdButton(LPane* parent, const LCtlSpec& spec = DefaultCtlSpec());

    void SetHighlight(bool highlighted);
    void SetDefault(bool isDefault);
    bool IsDefault() const { return mIsDefault != 0; }

    i32 PrefWidth(LPort& port, i32 query) override;
    i32 PrefHeight(LPort& port, i32 query) override;

private:
    u8 mIsDefault = 0;
};
