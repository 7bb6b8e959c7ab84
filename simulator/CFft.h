#pragma once

// Radix-2 fast Fourier transform of complex single-precision data, in place, decimation in
// frequency. The result is unscaled and left in bit-reversed order: element k of the transform
// is data[BitReversal()[k]]. Setup sizes the tables once; Transform allocates nothing.
// Not locked: one thread at a time per object.

#include "foundation/LArray.h"
#include "foundation/LTypes.h"

struct CFftComplex {
    f32 mRe;
    f32 mIm;
};

// The twiddle factors: entries 0 to n/2 - 1 are e^(-2 pi i k / n) (forward), entries n/2 to
// n - 1 their conjugates (inverse).
class CFftBuf : public LArrayOf<CFftComplex> {
public:
    using LArrayOf<CFftComplex>::LArrayOf;
};

// Entry i is i with its log2 lowest bits reversed.
class CFftTable : public LArray4 {
public:
    using LArray4::LArray4;
};

enum CFftDirection : u32 {
    kFftForward = 0,  // X[k] = sum of x[j] e^(-2 pi i j k / n)
    kFftInverse = 1,  // X[k] = sum of x[j] e^(+2 pi i j k / n), not divided by n
};

class CFft {
public:
    CFft() = default;

    // Size 2^log2. False when the tables cannot be had (or log2 is beyond 30); the object is
    // then of size 0 and Transform does nothing.
    bool Setup(u32 log2);

    // data holds Size() values; nothing happens before a successful Setup.
    void Transform(CFftComplex* data, CFftDirection direction) const;

    u32 Log2() const { return mLog2; }
    u32 Size() const { return mSize; }
    u32 HalfSize() const { return mHalf; }
    // Size() entries; element k of a result is at data[BitReversal()[k]].
    const u32* BitReversal() const { return mBitReversal.Data(); }
    const CFftComplex* Twiddles() const { return mTwiddles.Data(); }

private:
    u32 mLog2 = 0;
    u32 mSize = 0;
    u32 mHalf = 0;
    CFftBuf mTwiddles;
    CFftTable mBitReversal;
};
