/*
 * Does set arithmetic on areas of integer coordinates. A region is either a plain rectangle
 * (bounds without runs) or a run block: its length in words, then bands of top, span count and
 * left/right pairs, closed by a band without spans. The two-operand operations take shortcuts
 * where the input allows and otherwise pass both blocks to Sweep, which writes the normal form
 * that Equals relies on. A null reference is the empty region; running out of memory also ends in
 * one, so callers cannot tell the two apart.
 */
#include "framework/LRegion.h"

#include "foundation/SatInt.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Span operations of the sweep: which of "in a", "in b" the result covers.
enum : u32 { kOpIntersect, kOpUnion, kOpXor, kOpSubtract, kOpCopy };

bool Covers(u32 op, bool inA, bool inB)
{
    switch (op) {
    case kOpIntersect:
        return inA && inB;
    case kOpUnion:
        return inA || inB;
    case kOpXor:
        return inA != inB;
    case kOpSubtract:
        return inA && !inB;
    default:
        return inA;
    }
}

constexpr i64 kPastEnd = i64(1) << 40; // beyond every i32

constexpr auto Clamp = SatI32;
constexpr auto SaturatingAdd = SatAdd;

// The run block of a plain rectangle, as the sweep reads it.
struct PlainRuns {
    // One band at the top with a single span, closed by an empty band at the bottom. The rectangle
    // (2, 3, 10, 8) becomes 7, 3, 1, 2, 10, 8, 0.
    explicit PlainRuns(const CLRect& r) : mWords{7, r.mTop, 1, r.mLeft, r.mRight, r.mBottom, 0} {}
    i32 mWords[7];
};

// Walks the bands of a run block: the spans in force at the last band top passed.
class BandWalk {
public:
    explicit BandWalk(const i32* runs)
    {
        if (runs) {
            mNext = runs + 1;
            mEnd = runs + runs[0];
        }
    }

    i64 NextTop() const { return mNext < mEnd ? mNext[0] : kPastEnd; }
    // Takes every band whose top is y (a band of zero height is passed over).
    void AdvanceTo(i64 y)
    {
        // Matches the top exactly, so callers must stop at each NextTop in turn; a skipped top
        // would hold the walk there. Of several bands with the same top the last one wins.
        while (mNext < mEnd && mNext[0] == y) {
            mSpans = mNext + 2;
            mCount = u32(mNext[1]);
            mNext += 2 + 2 * i64(mCount);
        }
    }
    const i32* Spans() const { return mSpans; }
    u32 Count() const { return mCount; }

private:
    const i32* mNext = nullptr;
    const i32* mEnd = nullptr;
    const i32* mSpans = nullptr;
    u32 mCount = 0;
};

// The run block that holds rect's area and the runs of a region, for the sweep.
const i32* RunsOf(const LRegionRef& region, PlainRuns& plain)
{
    // The result may point into plain, which must outlive it. The region must not be null, as it
    // is dereferenced here.
    if (const i32* runs = region->Runs())
        return runs;
    plain = PlainRuns(LRegion::Bounds(region));
    return plain.mWords;
}

bool SameWords(const i32* a, const i32* b, u32 n)
{
    return n == 0 || std::memcmp(a, b, n * sizeof(i32)) == 0;
}

} // namespace

LRegion::~LRegion()
{
    std::free(mRuns);
}

// Goes down both blocks, stopping wherever either starts a band, and merges the spans in force
// there. Uniting (0, 0, 10, 10) with (10, 0, 20, 10) writes the span 0 to 20 at y 0, since the two
// edges at 10 toggle together and coverage holds, then an empty band at y 10. A null block counts
// as empty. Returns null for an empty result as well as for a failed allocation.
LRegion* LRegion::Sweep(const i32* a, const i32* b, u32 op)
{
    LArrayOf<i32> out;
    const i32 reserved = 0;
    if (!out.AppendOne(reserved))
        return nullptr;
    u32 prevSpans = 0; // index of the previous band's first span word
    u32 prevCount = 0;
    CLRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    BandWalk wa(a);
    BandWalk wb(b);
    for (;;) {
        const i64 y = wa.NextTop() < wb.NextTop() ? wa.NextTop() : wb.NextTop();
        if (y == kPastEnd)
            break;
        wa.AdvanceTo(y);
        wb.AdvanceTo(y);
        // The band header, then the spans of this band straight into the stream.
        const u32 header = out.Count();
        const i32 head[2] = {i32(y), 0};
        if (!out.Append(head, 2))
            return nullptr;
        const i32* ea = wa.Spans();
        const i32* eaEnd = ea + 2 * wa.Count();
        const i32* eb = wb.Spans();
        const i32* ebEnd = eb + 2 * wb.Count();
        bool inA = false;
        bool inB = false;
        bool covered = false;
        // Edges of both span lists in order; equal edges toggle together, so spans that touch
        // join and spans that collapsed to nothing vanish.
        while (ea < eaEnd || eb < ebEnd) {
            const i64 na = ea < eaEnd ? *ea : kPastEnd;
            const i64 nb = eb < ebEnd ? *eb : kPastEnd;
            const i64 x = na < nb ? na : nb;
            while (ea < eaEnd && *ea == x) {
                inA = !inA;
                ++ea;
            }
            while (eb < ebEnd && *eb == x) {
                inB = !inB;
                ++eb;
            }
            if (Covers(op, inA, inB) != covered) {
                covered = !covered;
                if (!out.AppendOne(i32(x)))
                    return nullptr;
            }
        }
        const u32 count = (out.Count() - header - 2) / 2;
        // With prevCount starting at 0, empty bands above the first span are dropped here too, so
        // the first band kept has spans and its top is the top of the bounds.
        if (count == prevCount && SameWords(&out[prevSpans], &out[header + 2], 2 * count)) {
            out.SetCount(header); // the band goes on as the one above
            continue;
        }
        out[header + 1] = i32(count);
        if (count > 0) {
            if (out[header + 2] < bounds.mLeft)
                bounds.mLeft = out[header + 2];
            if (out[header + 1 + 2 * count] > bounds.mRight)
                bounds.mRight = out[header + 1 + 2 * count];
        }
        if (y < bounds.mTop)
            bounds.mTop = i32(y);
        if (y > bounds.mBottom)
            bounds.mBottom = i32(y);
        prevSpans = header + 2;
        prevCount = count;
    }
    if (out.Count() == 1)
        return nullptr;
    out[0] = i32(out.Count());
    // Seven words can only be one band with one span plus the closing band, so the bounds describe
    // the area fully and no block is kept.
    if (out.Count() == 7)
        return new (std::nothrow) LRegion(bounds, nullptr);
    i32* runs = static_cast<i32*>(std::malloc(out.Count() * sizeof(i32)));
    if (!runs)
        return nullptr;
    std::memcpy(runs, out.Data(), out.Count() * sizeof(i32));
    LRegion* region = new (std::nothrow) LRegion(bounds, runs);
    if (!region)
        std::free(runs);
    return region;
}

void LRegion::SetRect(LRegionRef& holder, const CLRect& rect)
{
    if (rect.IsEmpty()) {
        holder.Release();
        return;
    }
    // Changes the region in place only for its sole holder; others sharing it would see their area
    // change.
    if (holder && holder->RefCount() == 1 && !holder->mRuns) {
        holder->mBounds = rect;
        return;
    }
    holder.Assign(new (std::nothrow) LRegion(rect, nullptr));
}

LRegionRef LRegion::FromRect(const CLRect& rect)
{
    LRegionRef holder;
    SetRect(holder, rect);
    return holder;
}

CLRect LRegion::Bounds(const LRegionRef& region)
{
    return region ? region->mBounds : CLRect{};
}

bool LRegion::IsSingleCell(const LRegionRef& region)
{
    const CLRect b = Bounds(region);
    return region && b.mRight - i64(b.mLeft) == 1 && b.mBottom - i64(b.mTop) == 1;
}

bool LRegion::ContainsPoint(const LRegionRef& region, const CLPoint& point)
{
    if (!region || !region->mBounds.Contains(point))
        return false;
    if (!region->mRuns)
        return true;
    BandWalk walk(region->mRuns);
    while (walk.NextTop() <= point.mY)
        walk.AdvanceTo(walk.NextTop());
    const i32* spans = walk.Spans();
    for (u32 i = 0; i < walk.Count(); ++i) {
        if (spans[2 * i] <= point.mX && point.mX < spans[2 * i + 1])
            return true;
    }
    return false;
}

bool LRegion::IntersectsRect(const LRegionRef& region, const CLRect& rect)
{
    if (!region || !region->mBounds.Intersects(rect))
        return false;
    if (!region->mRuns)
        return true;
    BandWalk walk(region->mRuns);
    while (walk.NextTop() < rect.mBottom) {
        walk.AdvanceTo(walk.NextTop());
        // NextTop is now the bottom of the band just taken. With bands at 0 and 10 and a rectangle
        // from 12 to 15, the first band ends at 10 and is skipped.
        if (walk.NextTop() <= rect.mTop)
            continue; // the band ends above the rectangle
        const i32* spans = walk.Spans();
        for (u32 i = 0; i < walk.Count(); ++i) {
            if (spans[2 * i] < rect.mRight && rect.mLeft < spans[2 * i + 1])
                return true;
        }
    }
    return false;
}

bool LRegion::Equals(const LRegionRef& a, const LRegionRef& b)
{
    if (a.Get() == b.Get())
        return true;
    if (!a || !b)
        return false;
    // Sweep turns a single rectangle into a plain region, so a plain region and a run block never
    // cover the same area.
    if (!a->mRuns || !b->mRuns)
        return !a->mRuns && !b->mRuns && a->mBounds == b->mBounds;
    // The lengths are compared first so that SameWords does not read past the shorter block.
    // Comparing words is enough because Sweep joins touching spans and repeated bands.
    return a->mRuns[0] == b->mRuns[0] && SameWords(a->mRuns, b->mRuns, u32(a->mRuns[0]));
}

void LRegion::Intersect(LRegionRef& holder, const LRegionRef& other)
{
    if (!holder || !other || !holder->mBounds.Intersects(other->mBounds)) {
        holder.Release();
        return;
    }
    if (!holder->mRuns && !other->mRuns) {
        CLRect r = holder->mBounds;
        r.Intersect(other->mBounds);
        SetRect(holder, r);
        return;
    }
    PlainRuns pa(CLRect{}), pb(CLRect{});
    // Sweep finishes before Assign replaces the holder's region, so the words it reads stay alive.
    holder.Assign(Sweep(RunsOf(holder, pa), RunsOf(other, pb), kOpIntersect));
}

void LRegion::Union(LRegionRef& holder, const LRegionRef& other)
{
    if (!other)
        return;
    if (!holder) {
        holder = other;
        return;
    }
    PlainRuns pa(CLRect{}), pb(CLRect{});
    holder.Assign(Sweep(RunsOf(holder, pa), RunsOf(other, pb), kOpUnion));
}

void LRegion::Xor(LRegionRef& holder, const LRegionRef& other)
{
    if (!other)
        return;
    if (!holder) {
        holder = other;
        return;
    }
    if (Equals(holder, other)) {
        holder.Release();
        return;
    }
    PlainRuns pa(CLRect{}), pb(CLRect{});
    holder.Assign(Sweep(RunsOf(holder, pa), RunsOf(other, pb), kOpXor));
}

// Taking (10, 10, 20, 20) out of (0, 0, 30, 30) gives a band at 0 with the span 0 to 30, one at 10
// with 0 to 10 and 20 to 30, one at 20 with 0 to 30 again, and an empty one at 30: 17 words in
// all.
void LRegion::Subtract(LRegionRef& holder, const LRegionRef& other)
{
    if (!holder || !other || !holder->mBounds.Intersects(other->mBounds))
        return;
    PlainRuns pa(CLRect{}), pb(CLRect{});
    holder.Assign(Sweep(RunsOf(holder, pa), RunsOf(other, pb), kOpSubtract));
}

void LRegion::Offset(LRegionRef& holder, i32 dx, i32 dy)
{
    if (!holder || (dx == 0 && dy == 0))
        return;
    const CLRect b = holder->mBounds;
    if (!holder->mRuns) {
        SetRect(holder, {SaturatingAdd(b.mLeft, dx), SaturatingAdd(b.mTop, dy),
                         SaturatingAdd(b.mRight, dx), SaturatingAdd(b.mBottom, dy)});
        return;
    }
    // Move a copy of the block, then let the sweep drop what collapsed and join what now
    // touches.
    const i32* runs = holder->mRuns;
    const u32 words = u32(runs[0]);
    // The block may be shared with other holders, so it is not moved in place.
    i32* moved = static_cast<i32*>(std::malloc(words * sizeof(i32)));
    if (!moved) {
        holder.Release();
        return;
    }
    moved[0] = runs[0];
    for (u32 i = 1; i < words;) {
        const u32 n = u32(runs[i + 1]);
        moved[i] = SaturatingAdd(runs[i], dy);
        moved[i + 1] = runs[i + 1];
        for (u32 k = 0; k < 2 * n; ++k)
            moved[i + 2 + k] = SaturatingAdd(runs[i + 2 + k], dx);
        i += 2 + 2 * n;
    }
    holder.Assign(Sweep(moved, nullptr, kOpCopy));
    std::free(moved);
}

void LRegion::Inset(LRegionRef& holder, i32 dx, i32 dy)
{
    if (!holder)
        return;
    // Shrinking keeps a point only if the points (sx, sy) before and after it are covered too.
    // Insetting (0, 0, 100, 100) by 10 intersects it with (10, 10, 110, 110) and (-10, -10, 90,
    // 90), which leaves (10, 10, 90, 90).
    const i32 sx = dx > 0 ? dx : 0;
    const i32 sy = dy > 0 ? dy : 0;
    if (sx != 0 || sy != 0) {
        LRegionRef forward = holder;
        Offset(forward, sx, sy);
        LRegionRef back = holder;
        Offset(back, -sx, -sy);
        Intersect(holder, forward);
        Intersect(holder, back);
    }
    const i32 gx = dx < 0 ? dx : 0;
    const i32 gy = dy < 0 ? dy : 0;
    if (holder && (gx != 0 || gy != 0)) {
        LArrayOf<CLRect> rects;
        if (!GetRects(holder, rects)) {
            holder.Release();
            return;
        }
        // Growing adds a widened copy of each rectangle: with gx and gy at -3, (10, 10, 20, 20)
        // adds (7, 7, 23, 23). The list is taken beforehand because Union changes holder during
        // the loop.
        for (u32 i = 0; i < rects.Count(); ++i) {
            const CLRect& r = rects[i];
            Union(holder, FromRect({SaturatingAdd(r.mLeft, gx), SaturatingAdd(r.mTop, gy),
                                    SaturatingAdd(r.mRight, -i64(gx)),
                                    SaturatingAdd(r.mBottom, -i64(gy))}));
        }
    }
}

// Adds to rects without emptying it first, so the callers here pass a new array.
bool LRegion::GetRects(const LRegionRef& region, LArrayOf<CLRect>& rects)
{
    return ForEachRect(region, [&](const CLRect& r) { return rects.AppendOne(r); });
}

void LRegion::MapRect(LRegionRef& holder, const CLRect& from, const CLRect& to)
{
    if (!holder)
        return;
    // Equal sizes need only a shift. The distances are taken in 64 bits and clamped, as they can
    // exceed an i32.
    if (from.SameSize(to)) {
        Offset(holder, Clamp(i64(to.mLeft) - from.mLeft), Clamp(i64(to.mTop) - from.mTop));
        return;
    }
    LArrayOf<CLRect> rects;
    const bool listed = GetRects(holder, rects);
    // Emptied before the result is built, so that the source area does not mix with the mapped
    // rectangles; a failed listing leaves the region empty too.
    holder.Release();
    if (!listed)
        return;
    for (u32 i = 0; i < rects.Count(); ++i) {
        CLRect r = rects[i];
        r.MapRect(from, to); // from the source's coordinates straight onto the target's
        Union(holder, FromRect(r));
    }
}
