#pragma once

// The check box. A click toggles it only when nobody takes its "LStdCtl_Selected": the native
// toggle of the click is undone at once, and the check box changes its state, followed by
// "LStdCheck_Change", only when the event comes back to it unconsumed. Main thread only.

#include "controls/LStdCtl.h"

class LStdCheck : public LStdCtl {
public:
    // parent: next handler and container (not owned).
    LStdCheck(LPane* parent, const LCtlSpec& spec = DefaultCtlSpec());

    LEvent HandleEvent(LEvent event) override;
    void SendSelected(PlatformControl* sender) override;
    i32 PrefWidth(LPort& port, i32 query) override;
    i32 PrefHeight(LPort& port, i32 query) override;

    void SetChecked(u8 checked);
    // The native state.
    bool IsChecked() const;

private:
    u8 mChecked = 0;
};
