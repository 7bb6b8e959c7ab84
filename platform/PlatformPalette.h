#pragma once

// The colours of the desktop's palette (QPalette of the application object underneath), read
// at the moment of the call, so that a change of the palette shows at the next painting.
// Without the application object with windows the colours are Qt's default palette's. Main
// thread only.

#include "platform/PlatformGeometry.h"

enum class PlatformPaletteColor {
    kWindow,             // window background
    kHighlight,          // background of selected text and items
    kFocusIndicator,     // the keyboard-focus ring and drop highlight (the highlight colour)
    kBase,               // background of text entry and lists
    kText,               // text on the base colour
    kHighlightedText,    // text on the highlight colour
    kButtonText,         // text of controls
    kDisabledButtonText, // text of disabled controls
};

PlatformRGBA PlatformGetPaletteColor(PlatformPaletteColor which);
