#pragma once

// The menu bar of one ordinary window: a native bar (platform/PlatformMenu.h) that shows the
// global bar's menus in order and, when the window has a menu set, the set's menus before the
// "WINDOW" menu (else "HELP", else at the end). Every window has its own; all of them show the
// same native menus of the one global bar, so what a refresh or an insertion changes shows in
// every window at once. The window places Native() in itself (platform/PlatformMenuWidgets.h).
//
// When a menu of this bar begins to open, the opening callback runs before the menus are
// refreshed: the window layer makes the window active there, so that the refresh sees its
// menu set installed and its focused pane as the menu target.
//
// Made after the global bar; the set (not owned) must outlive the host. Main thread only.

#include "platform/PlatformMenu.h"

class LMenuBar;
class LMenuSet;

class LMenuBarHost {
public:
    using OpeningCallback = void (*)(void* context, LMenuBarHost* host);

    explicit LMenuBarHost(LMenuSet* set = nullptr);
    ~LMenuBarHost();
    LMenuBarHost(const LMenuBarHost&) = delete;
    LMenuBarHost& operator=(const LMenuBarHost&) = delete;

    PlatformMenuBar& Native() { return mNative; }
    LMenuSet* Set() const { return mSet; }
    void SetOpeningCallback(OpeningCallback callback, void* context);

    // Shows the menus as they are now; the global bar calls it when its menus change.
    void Update();
    // A menu of this bar begins to open.
    void Opening();
    // The global bar is going: the native bar keeps only the set's menus.
    void Detach();

private:
    PlatformMenuBar mNative;
    LMenuSet* mSet;          // not owned; may be null
    LMenuBar* mBar;          // the global bar shown; not owned; null once it is gone
    OpeningCallback mOpening = nullptr;
    void* mOpeningContext = nullptr;
};
