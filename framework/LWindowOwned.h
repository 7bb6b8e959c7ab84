#pragma once

// The base of an object a window owns (given with its frame spec, framework/LFrameSpec.h):
// deleted with the window, or when replaced. The set window's is its menu set. Main thread
// only.

class LMenuSet;

class LWindowOwned {
public:
    virtual ~LWindowOwned() = default;
    // The menus the window adds to the menu bar while it is active, or null.
    virtual LMenuSet* MenuSet() { return nullptr; }
};
