#pragma once

// The mouse cursor of the program's windows (QCursor underneath, set as the application's
// override cursor): cursors made from PNG images with a hot spot, the desktop's cursors named
// in a fixed table, and the three shapes of the input layer. Setting the cursor in effect again
// does nothing. Without the application object with windows no cursor can be made or set.
// Main thread only.

#include "platform/PlatformGeometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class PlatformCursor {
public:
    PlatformCursor() = default; // invalid

    // The image of PNG data with the hot spot at (x, y) of it; invalid when the bytes do not
    // decode.
    static PlatformCursor FromPng(const void* bytes, size_t size, const PlatformPoint& hotSpot);
    // The desktop's cursor of that name; invalid for a name the table does not hold. Names:
    // "arrowCursor", "IBeamCursor", "crosshairCursor", "pointingHandCursor", "openHandCursor",
    // "closedHandCursor", "operationNotAllowedCursor", "dragCopyCursor", "dragLinkCursor",
    // "resizeLeftRightCursor", "resizeLeftCursor", "resizeRightCursor", "resizeUpDownCursor",
    // "resizeUpCursor", "resizeDownCursor".
    static PlatformCursor FromName(const char* name);

    bool IsValid() const;
    // Makes it the cursor of the program's windows; nothing when invalid.
    void Set() const;

private:
    friend struct PlatformCursorAccess; // platform/PlatformCursorQt.h
    struct Impl;
    std::shared_ptr<const Impl> mImpl; // shared by copies; null: invalid
};

// The cursor shape of the program's windows: 2 the I-beam, 3 the cross-hair, every other value
// the arrow.
void PlatformSetCursorShape(uint32_t shape);
