/*
 * Builds the tables for a power-of-two Fourier transform and runs it in place. Setup must succeed
 * first; Transform then only reads the tables, choosing the forward or conjugate half of the
 * twiddles by direction.
 */
#include "simulator/CFft.h"

#include <cmath>

bool CFft::Setup(u32 log2)
{
    // Zeroed first, so any early return leaves Transform inactive, even after an earlier
    // successful Setup.
    mLog2 = 0;
    mSize = 0;
    mHalf = 0;
    if (log2 > 30)
        return false;
    const u32 n = u32(1) << log2;
    if (!mTwiddles.SetCount(n) || !mBitReversal.SetCount(n))
        return false;

    const u32 half = n / 2;
    CFftComplex* w = mTwiddles.Data();
    const double step = 2.0 * 3.14159265358979323846 / double(n);
    w[0] = {1.0f, 0.0f};  // the only entry of size 1, where neither half has one
    // Each angle is computed afresh in double, so rounding does not build up along the table. For
    // n = 8, k = 2 gives about (0, -1) in w[2] and (0, 1) in w[6].
    for (u32 k = 0; k < half; k++) {
        const double c = std::cos(step * double(k));
        const double s = std::sin(step * double(k));
        w[k] = {f32(c), f32(-s)};
        w[half + k] = {f32(c), f32(s)};
    }

    u32* rev = mBitReversal.Data();
    // For log2 = 3, i = 3 (binary 011) gives r = 6 (110).
    for (u32 i = 0; i < n; i++) {
        u32 r = 0;
        for (u32 b = 0; b < log2; b++)
            r |= ((i >> b) & 1u) << (log2 - 1 - b);
        rev[i] = r;
    }

    mLog2 = log2;
    mSize = n;
    mHalf = half;
    return true;
}

void CFft::Transform(CFftComplex* data, CFftDirection direction) const
{
    if (mSize == 0 || !data)
        return;
    const CFftComplex* w = mTwiddles.Data() + (direction == kFftInverse ? mHalf : 0);
    // For n = 8, h runs 4, 2, 1. The shift j << s steps through the one table more coarsely at
    // each stage: at s = 1, j = 1 uses w[2].
    for (u32 s = 0; s < mLog2; s++) {
        const u32 h = mSize >> (s + 1);
        for (u32 b = 0; b < mSize; b += 2 * h) {
            CFftComplex* lo = data + b;
            CFftComplex* hi = data + b + h;
            for (u32 j = 0; j < h; j++) {
                const CFftComplex a = lo[j];
                const CFftComplex c = hi[j];
                const CFftComplex t = w[j << s];
                const f32 dr = a.mRe - c.mRe;
                const f32 di = a.mIm - c.mIm;
                lo[j] = {a.mRe + c.mRe, a.mIm + c.mIm};
                hi[j] = {dr * t.mRe - di * t.mIm, dr * t.mIm + di * t.mRe};
            }
        }
    }
}
