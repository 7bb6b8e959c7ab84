/*
 * Does the edge arithmetic behind the rectangles: measuring, moving, combining, and scaling one
 * into another. Sums and differences go through wrapping helpers, so extreme coordinates give
 * wrapped numbers rather than undefined overflow; OffsetSaturated clamps instead. The mutators
 * work in place on the four edges, and FitInto sets a size first and leaves the placing to
 * CenterIn, which moves by Offset.
 */
#include "framework/CLRect.h"

#include "foundation/SatInt.h"
#include "foundation/WrapInt.h"

namespace {

constexpr auto Add = WrapAdd;
constexpr auto Sub = WrapSub;
constexpr auto Mul = WrapMul;

i32 Max(i32 a, i32 b)
{
    return a > b ? a : b;
}

i32 Min(i32 a, i32 b)
{
    return a < b ? a : b;
}

// One axis of MapRect: value taken from [from, from + fromSize) onto [to, to + toSize), in
// 64-bit arithmetic that wraps instead of overflowing; fromSize is not 0.
i32 MapCoord(i32 value, i32 from, i32 fromSize, i32 to, i32 toSize)
{
    // Adding half the divisor rounds: 5 from [0, 10) onto [100, 125) gives (125 + 5) / 10 = 13, so
    // 113.
    const i64 scaled =
        i64(u64(i64(value) - from) * u64(i64(toSize)) + u64(i64(fromSize / 2)));
    // Dividing the lowest i64 by -1 would overflow, so that divisor is handled by an unsigned
    // negation, which wraps.
    const i64 quotient = fromSize == -1 ? i64(0 - u64(scaled)) : scaled / fromSize;
    return Add(to, i32(quotient));
}

}  // namespace

i32 CLRect::Width() const
{
    return Sub(mRight, mLeft);
}

i32 CLRect::Height() const
{
    return Sub(mBottom, mTop);
}

bool CLRect::Contains(const CLPoint& point) const
{
    return mLeft <= point.mX && point.mX < mRight && mTop <= point.mY && point.mY < mBottom;
}

bool CLRect::SameSize(const CLRect& other) const
{
    return Width() == other.Width() && Height() == other.Height();
}

bool CLRect::Intersects(const CLRect& other) const
{
    return !IsEmpty() && !other.IsEmpty() && mLeft < other.mRight && other.mLeft < mRight &&
           mTop < other.mBottom && other.mTop < mBottom;
}

void CLRect::Offset(i32 dx, i32 dy)
{
    mLeft = Add(mLeft, dx);
    mRight = Add(mRight, dx);
    mTop = Add(mTop, dy);
    mBottom = Add(mBottom, dy);
}

void CLRect::OffsetSaturated(i64 dx, i64 dy)
{
    // Each edge stops separately, so the size can shrink: edges 2147483600 and 2147483640 moved by
    // 100 both end at 2147483647.
    mLeft = SatAdd(mLeft, dx);
    mRight = SatAdd(mRight, dx);
    mTop = SatAdd(mTop, dy);
    mBottom = SatAdd(mBottom, dy);
}

void CLRect::Inset(i32 dx, i32 dy)
{
    mLeft = Add(mLeft, dx);
    mTop = Add(mTop, dy);
    mRight = Sub(mRight, dx);
    mBottom = Sub(mBottom, dy);
}

void CLRect::Normalize()
{
    if (mRight < mLeft) {
        const i32 t = mLeft;
        mLeft = mRight;
        mRight = t;
    }
    if (mBottom < mTop) {
        const i32 t = mTop;
        mTop = mBottom;
        mBottom = t;
    }
}

void CLRect::Union(const CLRect& other)
{
    if (other.IsEmpty())
        return;
    // Without this, an empty rectangle at (0, 0) would stretch the union out to that corner.
    if (IsEmpty()) {
        *this = other;
        return;
    }
    mLeft = Min(mLeft, other.mLeft);
    mTop = Min(mTop, other.mTop);
    mRight = Max(mRight, other.mRight);
    mBottom = Max(mBottom, other.mBottom);
}

void CLRect::Intersect(const CLRect& other)
{
    mLeft = Max(mLeft, other.mLeft);
    mTop = Max(mTop, other.mTop);
    mRight = Min(mRight, other.mRight);
    mBottom = Min(mBottom, other.mBottom);
    if (IsEmpty())
        *this = CLRect{};
}

void CLRect::CenterIn(const CLRect& other)
{
    // The edge sums are twice the centres: 0..10 in 0..25 moves by (25 - 10) / 2 = 7.
    const i32 dx = Sub(Add(other.mLeft, other.mRight), Add(mLeft, mRight)) / 2;
    const i32 dy = Sub(Add(other.mTop, other.mBottom), Add(mTop, mBottom)) / 2;
    Offset(dx, dy);
}

void CLRect::FitInto(const CLRect& target)
{
    const i32 w = Width();
    const i32 h = Height();
    const i32 tw = target.Width();
    const i32 th = target.Height();
    // Ceilings in 32-bit arithmetic: (a * b + c - 1) / c.
    const i32 fitHeight = w > 0 ? Sub(Add(Mul(h, tw), w), 1) / w : 0;
    const i32 fitWidth = h > 0 ? Sub(Add(Mul(w, th), h), 1) / h : 0;
    // A 40 x 30 rectangle for 100 x 50 needs height 3039 / 40 = 75, which is too tall, so the
    // width becomes 2029 / 30 = 67 and the result 67 x 50.
    if (th < fitHeight) {
        mRight = Add(mLeft, fitWidth);
        mBottom = Add(mTop, th);
    } else {
        mRight = Add(mLeft, tw);
        mBottom = Add(mTop, fitHeight);
    }
    CenterIn(target);
}

void CLRect::MapRect(const CLRect& source, const CLRect& target)
{
    const i32 sw = source.Width();
    const i32 sh = source.Height();
    if (sw != 0) {
        const i32 tw = target.Width();
        // Source and target are read again after this write, so neither may be this rectangle.
        mLeft = MapCoord(mLeft, source.mLeft, sw, target.mLeft, tw);
        mRight = MapCoord(mRight, source.mLeft, sw, target.mLeft, tw);
    } else {
        mLeft = mRight = target.mLeft;
    }
    if (sh != 0) {
        const i32 th = target.Height();
        mTop = MapCoord(mTop, source.mTop, sh, target.mTop, th);
        mBottom = MapCoord(mBottom, source.mTop, sh, target.mTop, th);
    } else {
        mTop = mBottom = target.mTop;
    }
}
