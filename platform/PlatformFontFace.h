#pragma once

// The face of a desktop font as fontconfig (where Qt finds its fonts) knows it: the face's
// PostScript name and its bold and italic traits, and the installed face of a PostScript name.
// Main thread only, with the application object with windows.

#include "platform/PlatformFont.h"

#include <string>

struct PlatformFontFace {
    std::string mPostScriptName; // "" when the face is not known
    bool mBold = false;          // semibold or heavier
    bool mItalic = false;        // italic or oblique
};

// The face the font resolves to; an empty name and no traits for an invalid font.
PlatformFontFace PlatformFontFaceOf(const PlatformFont& font);
// The installed face of that PostScript name at the point size; invalid when there is none
// or the size is not positive.
PlatformFont PlatformFontWithPostScriptName(const char* name, double pointSize);
