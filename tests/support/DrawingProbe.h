#pragma once

// What drawing tests need of images: their pixels, PNG data made from a pattern, and a copy
// saved under the build's test-artifacts folder for a person to look at.

#include "platform/PlatformImage.h"

#include <cstdint>
#include <functional>
#include <string>

// The pixel at (x, y) of the image's own pixels as 0xAARRGGBB, not premultiplied; 0 outside
// the image.
uint32_t PixelAt(const PlatformImage& image, int x, int y);
// The pixels of the image, as with PixelAt, for which keep(x, y, pixel) is true.
int CountPixels(const PlatformImage& image,
                const std::function<bool(int x, int y, uint32_t pixel)>& keep);
// PNG data of a width x height image whose pixel (x, y) is colour(x, y) (0xAARRGGBB).
std::string MakePng(int width, int height, const std::function<uint32_t(int x, int y)>& colour);
// Saves the image as <name>.png in $TAVRIX_ARTIFACT_DIR (nothing when it is not set); the
// path, or "" when nothing was saved.
std::string SaveArtifact(const PlatformImage& image, const std::string& name);
