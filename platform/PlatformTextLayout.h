#pragma once

// One text laid out in one font (QTextLayout underneath), measured and drawn. LF, CR and
// CR LF end lines; with word wrapping on, lines also wrap at word boundaries and a word longer
// than the width wraps anywhere; with it off, lines end only at line ends. An empty text has
// one line. Measures are in logical pixels, unrounded. Laid-out texts are kept (up to 1024 of
// them, then the keeping starts again), so a layout that shows many texts in turn, as a
// diagram's shared boxes do, shapes each text once. Main thread only.

#include "platform/PlatformFont.h"
#include "platform/PlatformGeometry.h"

#include <cstdint>

class PlatformPainter;

enum class PlatformTextAlign { kLeft, kCenter, kRight };

class PlatformTextLayout {
public:
    PlatformTextLayout();
    ~PlatformTextLayout();
    PlatformTextLayout(const PlatformTextLayout&) = delete;
    PlatformTextLayout& operator=(const PlatformTextLayout&) = delete;

    // UTF-8 bytes (invalid sequences become replacement characters).
    void SetText(const char* utf8, uint32_t length);
    void SetFont(const PlatformFont& font);
    void SetAlignment(PlatformTextAlign alignment);
    void SetWordWrap(bool wrap);

    // The width of the widest line, unwrapped.
    double NaturalWidth();
    // The number of lines at that width.
    uint32_t LineCount(double width);

    // The first line with its baseline at (x, baseline), aligned within [x, x + width) and
    // clipped to that span, in colour.
    void DrawLine(PlatformPainter& painter, double x, double baseline, double width,
                  const PlatformRGBA& colour);
    // The lines laid out at rect's width from its top, one line spacing apart, aligned and
    // clipped to rect, in colour.
    void DrawInRect(PlatformPainter& painter, const PlatformRect& rect, const PlatformRGBA& colour);

private:
    struct Impl;
    Impl* mImpl; // owned
};
