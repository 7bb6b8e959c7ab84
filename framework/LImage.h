#pragma once

// Images drawn through ports: the counted image interface LImage, the image of a 'TPNG'
// resource LPngImage, and one shared empty image that stands in wherever an image is missing,
// so that holders never test for null.
//
// An image keeps its shape as a region in the rectangle it was last asked for: asked for a
// rectangle of another size, the shape is mapped in proportion onto it; of the same size it is
// moved to it. Images are upright; nothing is flipped. Main thread only.

#include "foundation/LRef.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LRegion.h"
#include "framework/LResSource.h"
#include "platform/PlatformImage.h"

class LPort;
class LImage;
using LImageRef = LRefOf<LImage>;

// The base is the empty image: invalid, size (0, 0), no pixels, draws nothing.
class LImage : public LRefCounted {
public:
    LImage() = default;
    ~LImage() override = default;

    // The shape becomes the whole image at {0, 0, width, height}, the last rectangle too.
    virtual void ResetRegion() {}
    virtual bool IsValid() const { return false; }
    // Hit tests use the whole rectangle (every image kind of the system answers true).
    virtual bool HitsWholeRect() const { return true; }
    // (width, height).
    virtual CLPoint GetSize() const { return {}; }
    // The pixels; null when there are none.
    virtual const PlatformImage* GetPlatformImage() const { return nullptr; }
    virtual void Draw(LPort&, const CLRect&) {}

    // The shape in rect (see above); rect becomes the last rectangle.
    const LRegionRef& RegionForRect(const CLRect& rect);
    // Null when the image hits its whole rectangle, else RegionForRect.
    LRegionRef HitRegionForRect(const CLRect& rect);

    // The shared empty image, made on first use and never freed.
    static void GetEmpty(LImageRef& holder);
    // image, or the empty image when image is null or not valid. Takes image as a holder
    // would: a new one (count 0) that is not kept is deleted.
    static void AssignOrEmpty(LImageRef& holder, LImage* image);

protected:
    CLRect mLastRect;
    LRegionRef mRegion;
};

class LPngImage final : public LImage, public LResRequest {
public:
    // Loads the 'TPNG' resource through source (null: the global chain); no resource, or one
    // that is not a decodable PNG image, leaves the image invalid.
    explicit LPngImage(const LResId& id, LResSource* source = nullptr);

    // The resource-load callback: decodes the resource's bytes.
    bool Load(i32 refNum, const LResId& id) override;

    void ResetRegion() override;
    bool IsValid() const override { return mImage.IsValid(); }
    CLPoint GetSize() const override { return mSize; }
    const PlatformImage* GetPlatformImage() const override;
    // Clipped to the image's shape in rect, scaled into rect.
    void Draw(LPort& port, const CLRect& rect) override;

private:
    CLPoint mSize;
    PlatformImage mImage;
};
