#pragma once

// The Qt side of PlatformPainter, for the platform layer and tests only.

#include "platform/PlatformPainter.h"

class QPainter;

struct PlatformPainterAccess {
    // A painter (owned by the caller) over painter, which is active and outlives it; null when
    // out of memory.
    static PlatformPainter* Make(QPainter* painter);
    static QPainter* Get(PlatformPainter& painter);
};
