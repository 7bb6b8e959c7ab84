#pragma once

// The Qt side of PlatformImage, for the platform layer and tests only.

#include "platform/PlatformImage.h"

#include <QImage>

struct PlatformImageAccess {
    // The image's QImage; a null QImage for an invalid image.
    static const QImage& Get(const PlatformImage& image);
    // An image that holds qimage (invalid for a null one). It shares qimage's pixels, so the
    // caller gives one whose pixels nobody changes any more (a fresh copy of a bitmap's).
    static PlatformImage Make(QImage qimage);
};
