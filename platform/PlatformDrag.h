#pragma once

// Drag and drop (QDrag, and the drop events of a window's content view, underneath).
//
// Operations are bits, alike on both sides: copy 1, link 2, generic 4 (whatever the target
// likes; only drags that started in this application allow it), move 16.
//
// Receiving: a window that accepts drops (PlatformWindow::SetAcceptsDrops) tells its window
// delegate of every drag over its content view (PlatformWindowDelegate's drop callbacks), with
// what is known of the drag at that moment. The delegate answers the operation a drop would do
// there; the platform takes the one the dragging program proposes when the answer allows it,
// else copy, move or link in that order, as far as the source allows them, and refuses the
// drop otherwise.
//
// Sending: PlatformDrag::Run runs a drag from a window and returns when it is over. Other
// programs are offered copy only, and nothing of a local-only drag: QDrag offers one set of
// operations to every target, so a local-only drag carries only the types that the
// application names privately, and what another program did with it counts as nothing. Main
// thread only.

#include "platform/PlatformClipboard.h"

#include <cstdint>

class PlatformImage;
class PlatformWindow;

constexpr uint32_t kPlatformDragCopy = 1;
constexpr uint32_t kPlatformDragLink = 2;
constexpr uint32_t kPlatformDragGeneric = 4;
constexpr uint32_t kPlatformDragMove = 16;

// A drag over a window, as its drop callbacks see it.
struct PlatformDragInfo {
    int32_t mX = 0;                     // the mouse in global screen coordinates
    int32_t mY = 0;
    uint32_t mSourceMask = 0;           // the operations the source allows
    bool mFromHere = false;             // the drag started in this application
    uint32_t mModifiers = 0;            // the keys held in the drag's event
                                        // (platform/PlatformInputEvents.h bits)
    PlatformMimeSource* mData = nullptr; // the dragged data; only during the callback
};

class PlatformDrag {
public:
    // Drags data (emptied) from the window's content view with image under the mouse, the
    // mouse at (hotX, hotY) of the image, allowing the operations of allowed inside the
    // application; runs the event loop until the drop or the cancel. The operation the drag
    // ended with: copy, link or move for a drop inside the application, copy (or 0 for a
    // local-only drag) for one in another program, 0 when cancelled or refused.
    static uint32_t Run(PlatformWindow* window, PlatformMimeData& data, const PlatformImage& image,
                        int32_t hotX, int32_t hotY, uint32_t allowed, bool localOnly);
    // A drag of Run is in progress.
    static bool IsRunning();
};
