#include "controls/LSelIterator.h"

namespace {

// The item at (line, pos) of the walk's order.
CLPoint ItemOf(bool columnOrder, i32 line, i32 pos)
{
    return columnOrder ? CLPoint{line, pos} : CLPoint{pos, line};
}

}  // namespace

void LSelIterator::Init(const LRegionRef& region, bool columnOrder, bool backward)
{
    mRegion = region;
    mBounds = LRegion::Bounds(region);
    mColumnOrder = columnOrder;
    mBackward = backward;
    mStarted = false;
    mItem = {};
}

bool LSelIterator::LineMeetsRegion(i32 line) const
{
    const CLRect strip = mColumnOrder ? CLRect{line, mBounds.mTop, line + 1, mBounds.mBottom}
                                      : CLRect{mBounds.mLeft, line, mBounds.mRight, line + 1};
    return LRegion::IntersectsRect(mRegion, strip);
}

bool LSelIterator::Next()
{
    if (!mRegion)
        return false;
    // Lines are rows in row order, columns in column order; positions run along a line.
    const i32 lineLo = mColumnOrder ? mBounds.mLeft : mBounds.mTop;
    const i32 lineHi = mColumnOrder ? mBounds.mRight : mBounds.mBottom;
    const i32 posLo = mColumnOrder ? mBounds.mTop : mBounds.mLeft;
    const i32 posHi = mColumnOrder ? mBounds.mBottom : mBounds.mRight;
    const i32 step = mBackward ? -1 : 1;
    const i32 firstPos = mBackward ? posHi - 1 : posLo;
    auto inLines = [&](i64 line) { return line >= lineLo && line < lineHi; };
    auto inPos = [&](i64 pos) { return pos >= posLo && pos < posHi; };

    // A line that does not meet the region is passed over in one step.
    auto skipEmptyLines = [&](i64& line) {
        while (inLines(line) && !LineMeetsRegion(i32(line)))
            line += step;
    };

    i64 line;
    i64 pos;
    if (!mStarted) {
        mStarted = true;
        line = mBackward ? i64(lineHi) - 1 : lineLo;
        pos = i64(firstPos) - step;
        skipEmptyLines(line);
    } else {
        line = mColumnOrder ? mItem.mX : mItem.mY;
        pos = mColumnOrder ? mItem.mY : mItem.mX;
    }
    while (inLines(line)) {
        pos += step;
        if (!inPos(pos)) {
            line += step;
            skipEmptyLines(line);
            pos = i64(firstPos) - step;
            continue;
        }
        const CLPoint item = ItemOf(mColumnOrder, i32(line), i32(pos));
        if (LRegion::ContainsPoint(mRegion, item)) {
            mItem = item;
            return true;
        }
    }
    // Walked to the end: every later call answers false too.
    mRegion.Release();
    return false;
}
