#pragma once

// The plain geometry and colour values that the drawing and window interfaces of the platform
// layer pass: integer rectangles, points, sizes and margins in logical pixels (origin at the top
// left, y growing downwards, right and bottom exclusive) and colours as sRGB components.

#include <cstdint>

struct PlatformRect {
    int32_t mLeft = 0;
    int32_t mTop = 0;
    int32_t mRight = 0;
    int32_t mBottom = 0;
};

struct PlatformPoint {
    int32_t mX = 0;
    int32_t mY = 0;
};

struct PlatformSize {
    int32_t mWidth = 0;
    int32_t mHeight = 0;

    bool operator==(const PlatformSize&) const = default;
};

// How far something reaches out on each side (the decorations around a window).
struct PlatformMargins {
    int32_t mLeft = 0;
    int32_t mTop = 0;
    int32_t mRight = 0;
    int32_t mBottom = 0;
};

// sRGB components from 0 to 1, not premultiplied.
struct PlatformRGBA {
    float mRed = 0;
    float mGreen = 0;
    float mBlue = 0;
    float mAlpha = 1;

    bool operator==(const PlatformRGBA&) const = default;
};
