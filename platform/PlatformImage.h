#pragma once

// A decoded image (QImage underneath): PNG data read through Qt's image reader, or a copy of an
// offscreen bitmap's pixels (platform/PlatformBitmap.h). Images are upright: row 0 is the top.
// Copies share the pixels, which never change once made. An image that could not be made is
// invalid, of size 0 x 0, and draws nothing. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>

class PlatformImage {
public:
    PlatformImage() = default; // invalid

    // The image of PNG data; invalid when the bytes are not a PNG image Qt can decode.
    static PlatformImage FromPng(const void* bytes, size_t size);

    bool IsValid() const;
    // In pixels of the image; 0 for an invalid image.
    uint32_t Width() const;
    uint32_t Height() const;

private:
    friend struct PlatformImageAccess; // platform/PlatformImageQt.h
    struct Impl;
    std::shared_ptr<const Impl> mImpl; // shared by copies; null: invalid
};
