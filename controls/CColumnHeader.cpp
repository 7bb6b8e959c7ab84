/*
 * Places header items over the columns of a list and keeps them from overlapping. Placement, text
 * and font changes each work out an item's left edge from its anchor and preferred width, then
 * hand the whole row to Repack, which trims right edges only. A change of the header's height
 * resizes all children before repacking.
 */
#include "controls/CColumnHeader.h"

#include "framework/LPort.h"

#include <algorithm>
#include <vector>

namespace {

constexpr i32 kPrefCode = 0;

}  // namespace

CColumnHeader::CColumnHeader(LPane* parent, u32 alignment, bool selectable, bool opaqueItems)
    : CHeaderFrame(parent, alignment, selectable, opaqueItems)
{
}

i32 CColumnHeader::LeftFor(i32 x, i32 width, u32 alignment)
{
    // For x 100 and width 41, centring gives 80, as the half is truncated to 20.
    if (alignment == 1)
        return x - width / 2;
    if (alignment == 2)
        return x - width;
    return x;
}

void CColumnHeader::SetColumn(i32 index, i32 x, u32 alignment, LPort& context)
{
    CRespText* item = ItemAt(index);
    if (!IsItemLive(item))
        return;
    const i32 width = item->PrefWidth(context, kPrefCode);
    const i32 left = LeftFor(x, width, alignment);
    item->SetRect({left, 0, left + width, mRect.Height()});
    item->SetAlignment(alignment);
    Repack(context);
}

void CColumnHeader::KeepAnchor(CRespText& item, i32 oldWidth, LPort& context)
{
    // The anchor is rebuilt from the old preferred width, not from the rectangle's own width,
    // since Repack may have cut the rectangle short. An item ending at its anchor with left 60 and
    // old width 40 has anchor 100; at width 50 its left becomes 50.
    const u32 alignment = item.Alignment();
    const CLRect rect = item.Rect();
    i32 anchor = rect.mLeft;
    if (alignment == 1)
        anchor = rect.mLeft + oldWidth / 2;
    else if (alignment == 2)
        anchor = rect.mLeft + oldWidth;
    const i32 width = item.PrefWidth(context, kPrefCode);
    const i32 left = LeftFor(anchor, width, alignment);
    item.SetRect({left, rect.mTop, left + width, rect.mBottom});
    Repack(context);
}

void CColumnHeader::SetItemText(i32 index, const LStr& text, LPort& context)
{
    CRespText* item = ItemAt(index);
    if (!item || LStr::Equals(item->Text(), text))
        return;
    // Measured before the text changes, because afterwards the old width can no longer be had and
    // KeepAnchor needs it.
    const i32 oldWidth = item->PrefWidth(context, kPrefCode);
    item->SetText(text);
    KeepAnchor(*item, oldWidth, context);
}

void CColumnHeader::SetItemFont(i32 index, const LFont& font, LPort& context)
{
    CRespText* item = ItemAt(index);
    if (!item || LFont::Equals(item->Font(), font))
        return;
    const i32 oldWidth = item->PrefWidth(context, kPrefCode);
    item->SetFont(font);
    KeepAnchor(*item, oldWidth, context);
}

void CColumnHeader::Repack(LPort& context)
{
    std::vector<CRespText*> shown;
    for (LPane* child = Children().Front(); child; child = SSListOf<LPane>::Next(child)) {
        // Every child of a header is one of its items.
        if (child->HasFlags(kShown))
            shown.push_back(static_cast<CRespText*>(child));
    }
    std::stable_sort(shown.begin(), shown.end(), [](const CRespText* a, const CRespText* b) {
        return a->Rect().mLeft < b->Rect().mLeft;
    });
    // Left edges stay put in this loop, so the next item's left can be read before that item is
    // resized.
    for (size_t i = 0; i < shown.size(); ++i) {
        CRespText* item = shown[i];
        CLRect rect = item->Rect();
        rect.mRight = rect.mLeft + item->PrefWidth(context, kPrefCode);
        if (i + 1 < shown.size())
            rect.mRight = std::min(rect.mRight, shown[i + 1]->Rect().mLeft);
        // Two items with the same left would leave the first with no width; it keeps one pixel,
        // which overlaps the next.
        rect.mRight = std::max(rect.mRight, rect.mLeft + 1);
        item->SetRect(rect);
    }
}

i32 CColumnHeader::PrefHeight(LPort& context, i32 code)
{
    // Hidden items count too, unlike in Repack; a header without items answers 0.
    i32 height = 0;
    for (LPane* child = Children().Front(); child; child = SSListOf<LPane>::Next(child))
        height = std::max(height, child->PrefHeight(context, code));
    return height;
}

void CColumnHeader::OnRectChanged(const CLRect& old)
{
    CHeaderFrame::OnRectChanged(old);
    if (old.Height() == mRect.Height())
        return;
    const i32 height = std::max(mRect.Height(), 1);
    for (LPane* child = Children().Front(); child; child = SSListOf<LPane>::Next(child)) {
        const CLRect& r = child->Rect();
        child->SetRect({r.mLeft, 0, r.mRight, height});
    }
    // No port is handed in here, so a local one serves for measuring the text.
    LPort measuring;
    Repack(measuring);
}
