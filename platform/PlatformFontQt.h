#pragma once

// The Qt side of PlatformFont, for the platform layer and tests only.

#include "platform/PlatformFont.h"

#include <QFont>

struct PlatformFontAccess {
    // The font's QFont; the application's font for an invalid one.
    static QFont Get(const PlatformFont& font);
    static PlatformFont Make(const QFont& font);
};
