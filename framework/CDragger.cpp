/*
 * Carries one mouse press through to a click or a finished drag by sending events to the next
 * handler and acting on them when they come back here. The constructor notes the press and asks
 * for the capture; mouse events then reach HandleEvent, which sends CDragger_Drag or CDragger_End.
 * A returning CDragger_Drag starts RunDrag, which uses the data and region set in between, records
 * the result and sends CDragger_End. A returning CDragger_End deletes the object, so code
 * following a dispatch must not touch members.
 */
#include "framework/CDragger.h"

#include "foundation/LArray.h"
#include "framework/LEventNames.h"
#include "framework/LMouse.h"
#include "framework/LScrapData.h"
#include "framework/PortHelpers.h"
#include "platform/PlatformBitmap.h"
#include "platform/PlatformDrag.h"
#include "platform/PlatformWindow.h"

#include <memory>

namespace {

// Copy, link, generic and move: every operation a target inside the application may choose.
constexpr u32 kInsideOperations =
    kPlatformDragCopy | kPlatformDragLink | kPlatformDragGeneric | kPlatformDragMove;

LEvent Consumed()
{
    return LEvent{};
}

i32 Distance(i32 a, i32 b)
{
    // The difference of two i32 values can need 33 bits, so it is taken in 64 and capped:
    // 2147483647 and -1 give 2147483648, returned as 2147483647.
    const i64 d = i64(a) - b;
    return d < 0 ? i32(-d > 0x7FFFFFFF ? 0x7FFFFFFF : -d) : i32(d > 0x7FFFFFFF ? 0x7FFFFFFF : d);
}

// The region filled in grey (128, 128, 128) at alpha 0.25 over its bounds (1 x 1 when empty).
PlatformImage DragImage(const LRegionRef& region, const CLRect& bounds)
{
    const u32 width = bounds.IsEmpty() ? 1 : u32(bounds.Width());
    const u32 height = bounds.IsEmpty() ? 1 : u32(bounds.Height());
    std::unique_ptr<PlatformBitmap> bitmap(
        PlatformBitmap::Create(width, height, PlatformPixelFormat::kArgb32Premultiplied));
    if (!bitmap)
        return PlatformImage();
    if (PlatformPainter* painter = bitmap->BeginPaint()) {
        LRegionRef moved = region;
        // The bitmap starts at the bounds' corner, so a region beginning at x 30 is shifted by -30
        // to column 0.
        LRegion::Offset(moved, -bounds.mLeft, -bounds.mTop);
        LArrayOf<PlatformRect> rects;
        if (RegionToPlatformRects(moved, rects)) {
            painter->SetColor(PlatformRGBA{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 0.25f});
            painter->FillRects(rects.Data(), rects.Count());
        }
        bitmap->EndPaint();
    }
    return bitmap->Snapshot();
}

}  // namespace

CDragger::CDragger(LPane* owner)
    : LPane(owner, nullptr), mWindow(owner ? owner->GetNativeWindow() : nullptr)
{
    if (gMouse)
        mStart = gMouse->Location();
    DispatchEvent(LEvent::Make(LPane_ReqCapture, this, owner));
}

CDragger::~CDragger()
{
    if (mData)
        mData->Release();
}

void CDragger::SetData(LScrapData* data)
{
    if (mData)
        mData->Release();
    mData = data;
}

bool CDragger::IsDragDistance(const CLPoint& start, const CLPoint& now)
{
    const i32 dx = Distance(now.mX, start.mX);
    const i32 dy = Distance(now.mY, start.mY);
    // The larger axis decides: from (10, 10), (13, 13) gives 3 and is no drag, while (13, 14)
    // gives 4 and is one.
    return (dx > dy ? dx : dy) >= kDragDistance;
}

LEvent CDragger::HandleEvent(LEvent event)
{
    if (gMouse && event.mSender == gMouse) {
        if (event.Is(LMouse_Move)) {
            if (IsDragDistance(mStart, gMouse->Location()))
                DispatchEvent(LEvent::Make(CDragger_Drag, this, LHandler::mNext));
            return Consumed();
        }
        if (event.Is(LMouse_Release)) {
            DispatchEvent(LEvent::Make(CDragger_End, this, LHandler::mNext));
            return Consumed();
        }
    }
    if (event.mSender == this) {
        if (event.Is(CDragger_Drag)) {
            // The owner set the data and let it pass. Nothing of this object is touched after
            // RunDrag: the end of the drag may have deleted it.
            RunDrag();
            return Consumed();
        }
        if (event.Is(CDragger_End)) {
            delete this;
            return Consumed();
        }
    }
    return LPane::HandleEvent(event);
}

void CDragger::RunDrag()
{
    // A move arriving after a finished drag sends CDragger_Drag again; the result already set
    // stops a second run.
    if (mResult != kRunning)
        return;
    {
        // The mouse goes to a stand-in meanwhile, which the chain forgets as the capture when
        // it goes.
        LHandler standIn(LHandler::mNext);
        if (gMouse)
            gMouse->StoreCapture(&standIn);
        PlatformMimeData mime;
        const bool localOnly = mData ? WriteScrapItems(*mData, mime) : true;
        const CLRect bounds = LRegion::Bounds(mRegion);
        const PlatformImage image = DragImage(mRegion, bounds);
        CLPoint origin;
        if (mWindow) {
            const PlatformRect content = mWindow->ContentRect();
            origin = CLPoint{content.mLeft, content.mTop};
        }
        // A press at screen x 500, with the content at 400 and the region at 30, puts the hot spot
        // at 70 within the image.
        const i64 hotX = i64(mStart.mX) - origin.mX - bounds.mLeft;
        const i64 hotY = i64(mStart.mY) - origin.mY - bounds.mTop;
        mOperation = PlatformDrag::Run(mWindow, mime, image, i32(hotX), i32(hotY),
                                       kInsideOperations, localOnly);
        mResult = mOperation != 0 ? kEndedWith : kEndedWithout;
    }
    DispatchEvent(LEvent::Make(CDragger_End, this, LHandler::mNext));
}
