/*
 * Keeps an image's shape fitted to the rectangle it is drawn or hit-tested in, and draws PNG
 * pixels clipped to that shape. The shape and the last rectangle are one shared state: every
 * request maps the first from the second, so they must change together. Loading happens in the
 * constructor, and an image without pixels draws nothing.
 */
#include "framework/LImage.h"

#include "framework/LPort.h"
#include "framework/LResFiles.h"
#include "framework/PortHelpers.h"
#include "platform/PlatformPainter.h"

#include <new>

namespace {

constexpr u32 kPngType = FourCC("TPNG");

}  // namespace

const LRegionRef& LImage::RegionForRect(const CLRect& rect)
{
    // A new size starts from the full-size shape, so rounding from earlier scalings does not add
    // up. A 20 by 10 image asked for {5, 5, 45, 25} is mapped from {0, 0, 20, 10}: doubled, then
    // moved by 5.
    if (!rect.SameSize(mLastRect))
        ResetRegion();
    // Scaled from the last rectangle onto rect when the sizes differ, moved when they do not:
    // either way the corner difference is applied once.
    LRegion::MapRect(mRegion, mLastRect, rect);
    mLastRect = rect;
    return mRegion;
}

LRegionRef LImage::HitRegionForRect(const CLRect& rect)
{
    if (HitsWholeRect())
        return LRegionRef();
    return RegionForRect(rect);
}

void LImage::GetEmpty(LImageRef& holder)
{
    // The holder on the heap keeps its reference for good, so the count cannot fall to 0.
    static LImageRef* empty = new LImageRef(new LImage);
    holder = *empty;
}

void LImage::AssignOrEmpty(LImageRef& holder, LImage* image)
{
    const LImageRef taken(image); // a new image that is not valid goes with it
    if (image && image->IsValid())
        holder = taken;
    else
        GetEmpty(holder);
}

LPngImage::LPngImage(const LResId& id, LResSource* source)
{
    LoadResourceRequest(*this, id, source);
}

bool LPngImage::Load(i32, const LResId& id)
{
    const LResHandle handle = GetResourceHandle(kPngType, id);
    if (!handle)
        return false;
    mImage = PlatformImage::FromPng(handle.Data(), handle.Size());
    // Bytes that do not decode still return true; IsValid tells the difference.
    mSize = {i32(mImage.Width()), i32(mImage.Height())};
    return true;
}

void LPngImage::ResetRegion()
{
    if (!mImage.IsValid())
        return;
    mLastRect = {0, 0, mSize.mX, mSize.mY};
    mRegion = LRegion::FromRect(mLastRect);
}

const PlatformImage* LPngImage::GetPlatformImage() const
{
    return mImage.IsValid() ? &mImage : nullptr;
}

void LPngImage::Draw(LPort& port, const CLRect& rect)
{
    if (!mImage.IsValid())
        return;
    LPortClipSaver clip(port.IntersectClip(RegionForRect(rect)));
    LPortState state(port);
    if (PlatformPainter* painter = port.Context())
        painter->DrawImage(mImage, ToPlatformRect(rect));
}
