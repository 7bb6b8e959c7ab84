/*
 * Places one image in the pane and repaints when it changes. ImageRect turns the fit mode and the
 * image size into a rectangle that both Draw and SetImage use, so the invalidated area matches the
 * drawn one.
 */
#include "controls/LPicturePane.h"

LPicturePane::LPicturePane(LPane* parent) : LPane(parent, parent)
{
    mFlags |= kInactive;
    LImage::GetEmpty(mImage);
}

CLRect LPicturePane::ImageRect() const
{
    if (mFitMode != kNatural && mFitMode != kFit)
        return mRect;
    const CLPoint size = mImage->GetSize();
    CLRect placed{0, 0, size.mX, size.mY};
    if (mFitMode == kNatural)
        placed.CenterIn(mRect);
    else
        placed.FitInto(mRect);
    return placed;
}

void LPicturePane::SetImage(LImage* image)
{
    LImageRef next;
    LImage::AssignOrEmpty(next, image);
    if (next.Get() == mImage.Get())
        return;
    if (!HasFlags(kShown | kWindowShown)) {
        mImage = next;
        return;
    }
    // Taken while mImage is still the old image, because ImageRect depends on its size; after the
    // assignment the old area could no longer be worked out.
    LRegionRef erase = mImage->RegionForRect(ImageRect());
    mImage = next;
    const CLRect placed = ImageRect();
    LRegionRef hit = mImage->HitRegionForRect(placed);
    // A null hit region means the image hits its whole rectangle.
    LRegion::Subtract(erase, hit ? hit : LRegion::FromRect(placed));
    LRegionRef redraw = erase;
    LRegion::Union(redraw, mImage->RegionForRect(placed));
    InvalidateInContainer(redraw, erase);
}

i32 LPicturePane::PrefWidth(LPort&, i32)
{
    return mImage->GetSize().mX;
}

i32 LPicturePane::PrefHeight(LPort&, i32)
{
    return mImage->GetSize().mY;
}

void LPicturePane::Draw(LPort& port)
{
    mImage->Draw(port, ImageRect());
}
