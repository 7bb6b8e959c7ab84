#pragma once

// The label: a one-line, right-aligned text pane that takes clicks and passes them to its next
// handler. It announces itself to its parent when made ("LTitlePane_Constructing") and when it
// goes ("LTitlePane_Destructing"), both from the label to its next handler; a control made its
// parent keeps it as its title, and a click on the label reaches the control. Main thread only.

#include "controls/LTextPane.h"

class LTitlePane : public LTextPane {
public:
    // parent (not owned) is next handler and container.
    explicit LTitlePane(LPane* parent);
    ~LTitlePane() override;
};
