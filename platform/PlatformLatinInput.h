#pragma once

// Latin input for a window's focused text field: the desktop has no keyboard layout to switch
// to for one field, so the field's input-method hints ask for Latin characters only, without
// prediction (input methods that follow the hints switch to direct Latin input; a plain
// keyboard layout is left as it is). Select remembers the hints of the window's focused
// widget and changes them; Restore gives them back to that widget (when it still exists).
// Selecting again while selected does nothing. Main thread only.

class PlatformWindow;

class PlatformLatinInput {
public:
    PlatformLatinInput();
    ~PlatformLatinInput(); // restores
    PlatformLatinInput(const PlatformLatinInput&) = delete;
    PlatformLatinInput& operator=(const PlatformLatinInput&) = delete;

    // False when the window has no focused widget (nothing changes then).
    bool Select(PlatformWindow* window);
    void Restore();
    bool IsSelected() const;

private:
    struct Impl;
    Impl* mImpl; // owned
};
