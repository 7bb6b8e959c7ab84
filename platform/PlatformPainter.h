#pragma once

// A drawing context (QPainter underneath) over a window's content during its paint event
// (platform/PlatformContentView.h) or over an offscreen bitmap (platform/PlatformBitmap.h).
// The painter is made and ended by its target; drawing code only uses it between.
//
// - Coordinates are logical pixels with y growing downwards, and images are drawn upright:
//   nothing is flipped. The target's device pixel ratio scales everything, so on a 2x screen
//   a fill is exact to the device pixel and a line one unit wide is one logical pixel wide.
// - Fills and lines are not antialiased, except lines that are neither horizontal nor
//   vertical. A line of width w from (x0, y) to (x1, y) covers the rows y to y + w - 1 from
//   the smaller x up to the larger (excluded); a vertical one the columns x to x + w - 1
//   likewise; a slanted one is a w wide stroke between the same pixels' centres.
// - The colour set last is the fill and the stroke colour; it belongs to the graphics state.
// - The blend modes are the compositing formulas of the W3C (Difference |Cs - Cb|, Multiply
//   Cs x Cb, Screen Cs + Cb - Cs x Cb, with source-over for the alpha); they hold on bitmaps
//   and on the raster backing of windows.
// - Save and Restore nest; Restore drops what was set since the matching Save (clip, origin,
//   colour, blend mode).
//
// Main thread only.

#include "platform/PlatformGeometry.h"

#include <cstdint>

class PlatformImage;

enum class PlatformBlendMode { kNormal, kDifference, kMultiply, kScreen };

// The theme frames the framework draws around its own panes.
enum class PlatformThemeFrame { kTextField, kListBox };

class PlatformPainter {
public:
    PlatformPainter(const PlatformPainter&) = delete;
    PlatformPainter& operator=(const PlatformPainter&) = delete;
    ~PlatformPainter();

    void Save();
    void Restore();
    // Moves the origin of the coordinates by (dx, dy).
    void Translate(int32_t dx, int32_t dy);
    // Intersects the clip with the union of the rectangles, which are y-x banded (as
    // LRegion::GetRects gives them); no rectangle clips everything away.
    void ClipToRects(const PlatformRect* rects, uint32_t count);
    void SetColor(const PlatformRGBA& colour);
    void SetBlendMode(PlatformBlendMode mode);

    void FillRects(const PlatformRect* rects, uint32_t count);
    void StrokeLine(const PlatformPoint& from, const PlatformPoint& to, uint32_t width);
    // The image scaled into the rectangle (smoothly when the sizes differ).
    void DrawImage(const PlatformImage& image, const PlatformRect& rect);
    // The style's frame of that kind around rect (outside it, within 4 pixels), in the active
    // or the inactive look, with the keyboard focus shown when focused. Nothing without the
    // application object with windows.
    void DrawThemeFrame(PlatformThemeFrame kind, const PlatformRect& rect, bool active,
                        bool focused);

    // Device pixels per logical pixel of the target.
    double DevicePixelRatio() const;

private:
    friend struct PlatformPainterAccess; // platform/PlatformPainterQt.h
    struct Impl;
    explicit PlatformPainter(Impl* impl) : mImpl(impl) {}
    Impl* mImpl; // owned
};
