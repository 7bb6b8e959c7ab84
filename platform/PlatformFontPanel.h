#pragma once

// The desktop's one font chooser, shared by the whole process: a small window with the
// installed families and, as its modes ask, the faces of the chosen family, the point size
// and a text colour. It shows one font, the selected one; each change the user makes gives a
// new selected font, reported to the delegate. Setting the selected font from the program only
// shows it and reports nothing.
//
// Modeless, the panel floats above the main window (shown without taking the focus) until it
// is ordered out or the user closes it. Modal, the panel is a dialog with OK and Cancel that
// blocks the rest of the application until the user answers; Escape and closing the window
// cancel. Main thread only, with the application object with windows.

#include "platform/PlatformFont.h"

// What the panel offers besides the families; a hidden part keeps its value.
struct PlatformFontPanelModes {
    bool mFace = false;      // the faces (typefaces) of the chosen family
    bool mSize = false;      // the point size
    bool mTextColor = false; // a text colour
};

class PlatformFontPanelDelegate {
public:
    virtual ~PlatformFontPanelDelegate() = default;
    // The user changed the font; font is the new selected font. The delegate may be detached or
    // deleted during the call.
    virtual void FontChanged(const PlatformFont& font) = 0;
};

enum class PlatformFontPanelEnd {
    kAccepted,  // OK
    kCancelled, // Cancel, Escape, the window closed, or ordered out by the program
    kRefused,   // a modal run is going on already
};

class PlatformFontPanel {
public:
    // The panel, made on first use and kept until the application object goes; null without
    // the application object with windows.
    static PlatformFontPanel* Shared();
    PlatformFontPanel(const PlatformFontPanel&) = delete;
    PlatformFontPanel& operator=(const PlatformFontPanel&) = delete;

    // Not owned; null detaches.
    void SetDelegate(PlatformFontPanelDelegate* delegate);
    void SetModes(const PlatformFontPanelModes& modes);
    void SetSelectedFont(const PlatformFont& font);
    PlatformFont SelectedFont() const;

    // Shows the panel modeless, or raises it.
    void OrderFront();
    // Shows the panel modal and returns when the user has answered, or when OrderOut ends the
    // run. The selected font stays as the user left it, also when cancelled.
    PlatformFontPanelEnd RunModal();
    bool IsRunningModal() const;
    void OrderOut();
    bool IsVisible() const;

    // The platform layer's inside of the object.
    struct Impl;

private:
    friend struct PlatformFontPanelAccess; // platform/PlatformFontPanelQt.h
    explicit PlatformFontPanel(Impl* impl) : mImpl(impl) {}
    ~PlatformFontPanel();

    Impl* mImpl; // owned
};
