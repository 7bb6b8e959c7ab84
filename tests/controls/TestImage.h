#pragma once

// An image of a given size without a resource, for the panes that show images: it paints its
// rectangle in one colour and remembers the rectangles it was drawn in. Main thread only.

#include "framework/LImage.h"
#include "framework/LPainters.h"

#include <vector>

class TestImage final : public LImage {
public:
    TestImage(i32 width, i32 height, u8 red, u8 green, u8 blue)
        : mSize{width, height}, mRed(red), mGreen(green), mBlue(blue)
    {
        ResetRegion();
    }

    void ResetRegion() override
    {
        mLastRect = {0, 0, mSize.mX, mSize.mY};
        mRegion = LRegion::FromRect(mLastRect);
    }
    bool IsValid() const override { return true; }
    CLPoint GetSize() const override { return mSize; }
    void Draw(LPort& port, const CLRect& rect) override
    {
        mDrawnIn.push_back(rect);
        LRectFill fill;
        fill.mRect = rect;
        SetRGBColor(fill.mColor, mRed, mGreen, mBlue, 0);
        fill.Paint(port);
    }

    std::vector<CLRect> mDrawnIn;

private:
    CLPoint mSize;
    u8 mRed;
    u8 mGreen;
    u8 mBlue;
};
