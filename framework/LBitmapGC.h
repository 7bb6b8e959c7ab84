#pragma once

// A port over an offscreen buffer: it locks the buffer for its life and draws into it, clipped
// to the whole buffer at first. Main thread only.

#include "framework/LOffscreen.h"
#include "framework/LPort.h"

class LBitmapGC final : public LPort {
public:
    explicit LBitmapGC(const LOffscreenRef& offscreen);
    // Applies what is still pending, then unlocks the buffer.
    ~LBitmapGC() override;

    const LOffscreenRef& Offscreen() const { return mOffscreen; }

private:
    LOffscreenRef mOffscreen;
};
