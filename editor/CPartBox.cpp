/*
 * Lays out and draws a part's box in the diagram. Measure sets mRect and the two line heights from
 * the names and the shared text boxes, and the port points, stub columns, highlights and Draw
 * derive from these, so Measure has to run first and again after ResetNames. Text sizes are summed
 * in 64 bits and clamped, while positions wrap. Draw goes from the border and fill to the texts
 * and then the stubs.
 */
#include "editor/CPartBox.h"

#include "document/PartTypes.h"
#include "editor/CPartBoxTexts.h"
#include "foundation/WrapInt.h"
#include "framework/LPainters.h"
#include "framework/LTextBox.h"
#include "framework/LThemeColor.h"

#include <algorithm>
#include <new>

namespace {

constexpr i32 kTextMargin = 2;
constexpr i32 kThemeSelectedTextBackground = 3;
constexpr u32 kGreyWhite = 4;
constexpr u32 kAlignLeft = 0;
constexpr u32 kAlignRight = 2;

u32 LongestName(const LStrArray& names)
{
    u32 longest = 0;
    for (u32 i = 0; i < names.Count(); ++i)
        longest = std::max(longest, names.At(i).Length());
    return longest;
}

i32 ClampToI32(i64 v)
{
    return i32(std::clamp<i64>(v, INT32_MIN, INT32_MAX));
}

// The strip of a port's highlight in a column.
CLRect Highlight(const CLRect& column, i32 y)
{
    return {column.mLeft, WrapSub(y, kPortHighlightAbove), column.mRight,
            WrapAdd(y, kPortHighlightBelow)};
}

}  // namespace

CPartBox* CPartBox::Make(const CRecord* part)
{
    std::unique_ptr<CPartPortNames> names(MakePartPortNames(part));
    if (!names)
        return nullptr;
    return new (std::nothrow) CPartBox(std::move(names));
}

bool CPartBox::ResetNames(const CRecord* part)
{
    std::unique_ptr<CPartPortNames> names(MakePartPortNames(part));
    if (!names)
        return false;
    // Only the names change here; mRect keeps the old size until the next Measure.
    mNames = std::move(names);
    return true;
}

void CPartBox::Measure(CPartBoxTexts& texts, i32 left, i32 top)
{
    if (IsHidden())
        return;
    LTextBox& label = texts.LabelBox();
    label.SetText(mNames->mLabel);
    const i64 labelWidth = label.TextWidth();
    const i64 m = texts.CharWidth();
    // With characters 7 wide, longest names of 3 and 4 letters take 21 + 14 + 28 = 63; a label of
    // 50 is narrower, so the box is 63 + 4 = 67 wide.
    const i64 ports = m * LongestName(mNames->mInputs) + 2 * m + m * LongestName(mNames->mOutputs);
    const i32 width = ClampToI32(std::max(labelWidth, ports) + 2 * kTextMargin);
    mLabelHeight = texts.LabelHeight();
    mRowHeight = texts.RowHeight();
    // A part with 3 inputs and 1 output gets 3 rows, so a label 12 high and rows 11 high give 45.
    const i64 rows = std::max(InputCount(), OutputCount());
    const i32 height = ClampToI32(mLabelHeight + rows * mRowHeight);
    mRect = {left, top, WrapAdd(left, width), WrapAdd(top, height)};
}

CLPoint CPartBox::InputPoint(u32 index) const
{
    // With the box at top 100, a label 12 high and rows 11 high, port 1 lies at 112 + 11 + 5 =
    // 128, the half row being rounded down.
    const i32 y = WrapAdd(WrapAdd(mRect.mTop, mLabelHeight),
                          WrapAdd(WrapMul(i32(index), mRowHeight), mRowHeight / 2));
    return {WrapSub(mRect.mLeft, kPortStub), y};
}

CLPoint CPartBox::OutputPoint(u32 index) const
{
    return {WrapAdd(mRect.mRight, kPortStub), InputPoint(index).mY};
}

CLRect CPartBox::InputColumn() const
{
    const i32 top = WrapAdd(mRect.mTop, mLabelHeight);
    return {WrapSub(mRect.mLeft, kPortStub), top, mRect.mLeft,
            WrapAdd(top, WrapMul(i32(InputCount()), mRowHeight))};
}

CLRect CPartBox::OutputColumn() const
{
    const i32 top = WrapAdd(mRect.mTop, mLabelHeight);
    return {mRect.mRight, top, WrapAdd(mRect.mRight, kPortStub),
            WrapAdd(top, WrapMul(i32(OutputCount()), mRowHeight))};
}

CLRect CPartBox::InputHighlight(u32 index) const
{
    // For a port at y 128 the strip runs from 124 to 133.
    return Highlight(InputColumn(), InputPoint(index).mY);
}

CLRect CPartBox::OutputHighlight(u32 index) const
{
    return Highlight(OutputColumn(), OutputPoint(index).mY);
}

CLRect CPartBox::Bounds() const
{
    if (IsHidden())
        return {};
    CLRect bounds = mRect;
    bounds.mLeft = WrapSub(bounds.mLeft, kPortStub);
    bounds.mRight = WrapAdd(bounds.mRight, kPortStub);
    return bounds;
}

void CPartBox::Draw(LPort& port, CPartBoxTexts& texts) const
{
    if (IsHidden())
        return;
    LBorderPainter border; // no colour: black
    border.mRect = mRect;
    border.Paint(port);
    LRectFill fill;
    fill.mRect = mRect;
    // One pixel in on each side, so the fill leaves the border standing.
    fill.mRect.Inset(1, 1);
    if (IsSelected())
        SetThemeColor(fill.mColor, kThemeSelectedTextBackground);
    else
        SetGreyColor(fill.mColor, kGreyWhite);
    fill.Paint(port);

    // The text boxes are shared by the part boxes and may still hold another box's colours.
    texts.UseColorsFor(IsSelected());
    const i32 textLeft = WrapAdd(mRect.mLeft, kTextMargin);
    const i32 textRight = WrapSub(mRect.mRight, kTextMargin);
    LTextBox& label = texts.LabelBox();
    label.SetText(mNames->mLabel);
    label.SetRect({textLeft, mRect.mTop, textRight, WrapAdd(mRect.mTop, mLabelHeight)});
    label.Draw(port);

    LTextBox& names = texts.PortBox();
    // Both columns use the full text width and differ only in alignment; the two characters added
    // in Measure keep a row's names apart.
    const auto drawColumn = [&](const LStrArray& column, u32 alignment) {
        names.SetAlignment(alignment);
        i32 top = WrapAdd(mRect.mTop, mLabelHeight);
        for (u32 i = 0; i < column.Count(); ++i, top = WrapAdd(top, mRowHeight)) {
            names.SetText(column.At(i));
            names.SetRect({textLeft, top, textRight, WrapAdd(top, mRowHeight)});
            names.Draw(port);
        }
    };
    drawColumn(mNames->mInputs, kAlignLeft);
    drawColumn(mNames->mOutputs, kAlignRight);

    LLineItem stub; // no colour: black
    for (u32 i = 0; i < InputCount(); ++i) {
        stub.mFrom = InputPoint(i);
        stub.mTo = {mRect.mLeft, stub.mFrom.mY};
        stub.Paint(port);
    }
    for (u32 i = 0; i < OutputCount(); ++i) {
        stub.mTo = OutputPoint(i);
        stub.mFrom = {mRect.mRight, stub.mTo.mY};
        stub.Paint(port);
    }
}
