#pragma once

// The image pane. Fit modes: kFill, the image fills the rectangle; kNatural, the image keeps
// its size, centred in the rectangle; kFit, the image takes the largest size of its aspect
// ratio that fits the rectangle, centred. Preferred sizes are the image's for every size code.
// The pane is inactive (clicks pass through it). Main thread only.

#include "foundation/LTypes.h"
#include "framework/LImage.h"
#include "framework/LPane.h"

class LPicturePane : public LPane {
public:
    static constexpr u32 kFill = 0;
    static constexpr u32 kNatural = 1;
    static constexpr u32 kFit = 2;

    // parent (not owned) is next handler and container. The shared empty image, fit mode 0.
    explicit LPicturePane(LPane* parent);

    // When it differs. Shown in a shown window, the old image's area less the new image's hit
    // area is erased, and that with the new image's area redrawn; otherwise only stored. A null
    // or invalid image stands for the empty image.
    void SetImage(LImage* image);
    const LImageRef& Image() const { return mImage; }
    void SetFitMode(u32 mode) { mFitMode = mode; }
    u32 FitMode() const { return mFitMode; }

    // Where the image is drawn, by the fit mode.
    CLRect ImageRect() const;

    i32 PrefWidth(LPort& context, i32 code) override;
    i32 PrefHeight(LPort& context, i32 code) override;
    void Draw(LPort& port) override;

private:
    u32 mFitMode = kFill;
    LImageRef mImage;
};
