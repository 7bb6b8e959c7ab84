#pragma once

// The Qt side of PlatformCursor, for the platform layer and tests only.

#include "platform/PlatformCursor.h"

#include <QCursor>

struct PlatformCursorAccess {
    // The cursor's QCursor; the arrow for an invalid one.
    static QCursor Get(const PlatformCursor& cursor);
};
