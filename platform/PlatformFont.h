#pragma once

// Fonts of the desktop (QFont underneath): the four standard fonts, and installed families by
// name. Metrics are in logical pixels of the screen. Copies are cheap (the font is shared).
// An invalid font stands for none. Main thread only, with the application object with windows
// (without it the standard fonts are Qt's defaults).

#include <cstdint>
#include <memory>
#include <string>

enum class PlatformStdFont {
    kGeneral,     // the desktop's general user interface font
    kApplication, // the application's default font
    kSmall,       // the desktop's small font
    kFixed,       // the desktop's fixed-pitch font
};

class PlatformFont {
public:
    PlatformFont() = default; // invalid

    static PlatformFont Standard(PlatformStdFont which);
    // The installed family of that name (letter case aside) at the point size; invalid when
    // no such family is installed or the size is not positive.
    static PlatformFont Named(const char* family, double pointSize);

    bool IsValid() const;
    // The same font at another point size (positive); this one when invalid.
    PlatformFont WithPointSize(double pointSize) const;
    // The same font asking for fixed-pitch glyphs.
    PlatformFont WithFixedPitch() const;

    // 0 and "" for an invalid font.
    double PointSize() const;
    // The family the font resolved to on this system.
    std::string FamilyName() const;
    double Ascent() const;
    double Descent() const;     // below the baseline, positive
    double LineSpacing() const; // from one baseline to the next

private:
    friend struct PlatformFontAccess; // platform/PlatformFontQt.h
    struct Impl;
    std::shared_ptr<const Impl> mImpl; // shared by copies; null: invalid
};
