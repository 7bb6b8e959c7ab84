// Part boxes measured with the desktop's fixed-pitch font on Qt's offscreen platform: sizes
// for a table of port counts and label widths, the port points, columns and highlights, the
// boxes of real parts, and a drawing of two boxes and two routes whose every pixel outside the
// boxes lies where the geometry says.

#include "document/CPartPortNames.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "editor/CPartBox.h"
#include "editor/CPartBoxTexts.h"
#include "editor/WireRoute.h"
#include "framework/LBitmapGC.h"
#include "framework/LFont.h"
#include "framework/LOffscreen.h"
#include "framework/LPainters.h"
#include "framework/LPort.h"
#include "framework/LTextBox.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/framework/DrawTestBitmaps.h"
#include "tests/support/DrawingProbe.h"

#include "tests/document/SetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

std::unique_ptr<CPartPortNames> Names(const char* label, std::initializer_list<std::string> inputs,
                                      std::initializer_list<std::string> outputs)
{
    // Builds the names directly, without a part record, so a box can have any label and any number
    // of ports.
    auto names = std::make_unique<CPartPortNames>();
    names->mLabel = LStr(label);
    // Inserting at the current count appends, which keeps the ports in the order of the list; the
    // index of a name is the index of its port.
    for (const std::string& n : inputs)
        names->mInputs.InsertAt(names->mInputs.Count(), LStr(n.c_str()));
    for (const std::string& n : outputs)
        names->mOutputs.InsertAt(names->mOutputs.Count(), LStr(n.c_str()));
    return names;
}

class PartBoxTest : public settest::SetFixture {
protected:
    void SetUp() override
    {
        // The metrics come from the font in use, and the expected sizes are computed from them, so
        // the tests hold no pixel widths of a particular font.
        mM = mTexts.CharWidth();
        mLH = mTexts.LabelHeight();
        mRH = mTexts.RowHeight();
        // Metrics near zero would let boxes and rows collapse and the geometry checks say little.
        ASSERT_GT(mM, 2);
        ASSERT_GT(mRH, 4);
    }

    // The label's width measured on its own in the fixed-pitch font.
    static i32 LabelWidth(const char* label)
    {
        // Measures with a text box of its own instead of mTexts, so the expected width does not
        // come from the object under test.
        LFont fixed;
        GetStdFont(fixed, kStdFontFixed);
        LTextBox probe;
        probe.SetFont(fixed);
        probe.SetText(LStr(label));
        return probe.TextWidth();
    }

    CPartBoxTexts mTexts;
    i32 mM = 0;
    i32 mLH = 0;
    i32 mRH = 0;
};

TEST_F(PartBoxTest, SizesFollowTheLabelOrThePortNamesAndTheLongerColumn)
{
    struct Case {
        const char* mWhat;
        std::unique_ptr<CPartPortNames> mNames;
        // Counted in character widths: inputs "input1" and "in" with output "out" give 6 + 2 + 3 =
        // 11. The two characters between the columns count even when a column is empty.
        i32 mPortChars; // longest input, two characters, longest output
        bool mLabelSets; // the label is wider than the port names
        // The longer of the two columns, not their sum: one input and four outputs make four rows.
        i32 mRows;
    };
    // Filled in a loop because the number of inputs is a constant of the program, and moved into
    // the table below.
    std::unique_ptr<CPartPortNames> mix = Names("MIX", {}, {"r"});
    for (u32 i = 0; i < kMaxPartInputs; ++i)
        mix->mInputs.InsertAt(i, LStr("in"));
    // Not const, since the loop moves the names out of each case. The name in the case about bytes
    // is two characters of UTF-8 in four bytes, so it counts as 4 + 2 widths.
    Case cases[] = {
        {"no ports: 4 pixels wider than the label", Names("OUT", {}, {}), 2, true, 0},
        {"no label, no ports: the two characters between the columns", Names("", {}, {}), 2, false, 0},
        {"a long label sets the width", Names("A-VERY-LONG-LABEL-9", {"a"}, {"b"}), 4, true, 1},
        {"port names and two characters between them", Names("X", {"input1", "in"}, {"out"}),
         6 + 2 + 3, false, 2},
        {"inputs only", Names("Y", {"a", "bb", "ccc"}, {}), 3 + 2, false, 3},
        {"outputs only", Names("Z", {}, {"left", "right"}), 2 + 5, false, 2},
        {"more outputs than inputs", Names("Q", {"in"}, {"o1", "o2", "o3", "o4"}), 2 + 2 + 2, false, 4},
        {"lengths in bytes, not characters", Names("R", {"\xC3\xA4\xC3\xA4"}, {}), 4 + 2, false, 1},
        {"the most inputs a part has", std::move(mix), 2 + 2 + 1, false, i32(kMaxPartInputs)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // Must be read before the names are moved into the box, which leaves c.mNames null.
        const i32 labelWidth = LabelWidth(c.mNames->mLabel.CStr());
        CPartBox box(std::move(c.mNames));
        box.Measure(mTexts, -30, 17);
        const i32 ports = c.mPortChars * mM;
        // Checks the table's own claim about which side is wider, because that depends on the
        // font; a wrong claim would make the expected width wrong.
        ASSERT_EQ(c.mLabelSets, labelWidth >= ports) << labelWidth << " " << ports;
        // The 4 extra pixels are 2 on each side, where the drawing test below looks for the text
        // to begin and end.
        const i32 width = (c.mLabelSets ? labelWidth : ports) + 4;
        EXPECT_EQ(box.mRect, (CLRect{-30, 17, -30 + width, 17 + mLH + c.mRows * mRH}));
        EXPECT_EQ(box.mLabelHeight, mLH);
        EXPECT_EQ(box.mRowHeight, mRH);
    }
}

TEST_F(PartBoxTest, PortPointsColumnsAndHighlightsLieBesideTheBox)
{
    CPartBox box(Names("VCO", {"fm", "pw", "lvl"}, {"out"}));
    box.Measure(mTexts, -30, 17);
    const CLRect r = box.mRect;
    // The port rows start below the label, whose height is added to the box's top of 17.
    const i32 rows = 17 + mLH;
    for (u32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The middle of row i, with integer division: at a row height of 13, row 1 has its point
        // 13 + 6 = 19 pixels below the first row's top.
        const i32 y = rows + i32(i) * mRH + mRH / 2;
        EXPECT_EQ(box.InputPoint(i), (CLPoint{-38, y}));
        // Asked for i up to 2 although the box has one output: the point follows from the index
        // alone and is not limited by the number of ports.
        EXPECT_EQ(box.OutputPoint(i), (CLPoint{r.mRight + 8, y}));
        // Eight pixels wide and nine high with the port's line in the middle, since the bottom y +
        // 5 is exclusive: rows y - 4 to y + 4.
        EXPECT_EQ(box.InputHighlight(i), (CLRect{-38, y - 4, -30, y + 5}));
        EXPECT_EQ(box.OutputHighlight(i), (CLRect{r.mRight, y - 4, r.mRight + 8, y + 5}));
        // The port point lies in its row of the column.
        EXPECT_EQ((y - box.InputColumn().mTop) / mRH, i32(i));
    }
    // Each column is as high as its own ports, three rows here and one for the output, while the
    // box takes the height of the longer one.
    EXPECT_EQ(box.InputColumn(), (CLRect{-38, rows, -30, rows + 3 * mRH}));
    EXPECT_EQ(box.OutputColumn(), (CLRect{r.mRight, rows, r.mRight + 8, rows + mRH}));
    EXPECT_EQ(box.Bounds(), (CLRect{-38, 17, r.mRight + 8, r.mBottom}));

    // The box follows a new position.
    box.Measure(mTexts, 100, -50);
    // The new left edge 100 less the 8 pixels of the stub gives 92.
    EXPECT_EQ(box.InputPoint(0), (CLPoint{92, -50 + mLH + mRH / 2}));
}

TEST_F(PartBoxTest, RealPartsGetTheirBoxesAndAFunctionSwitchNone)
{
    CRecord* vco = NewPartRecord(mSet, kPartTypeVCO0);
    CRecord* fns = NewPartRecord(mSet, kPartTypeFNS0);
    ASSERT_NE(vco, nullptr);
    ASSERT_NE(fns, nullptr);
    InsertListRecord(mSet, nullptr, kSetParts, 0, vco);
    InsertListRecord(mSet, nullptr, kSetParts, 1, fns);

    std::unique_ptr<CPartBox> box(CPartBox::Make(vco));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsHidden());
    // The label comes from the part itself, so the box is compared with what the document code
    // returns rather than with a fixed text.
    EXPECT_STREQ(box->mNames->mLabel.CStr(), GetPartLabel(vco).CStr());
    box->Measure(mTexts, 0, 0);
    EXPECT_EQ(box->mRect.Height(),
              mLH + i32(std::max(box->InputCount(), box->OutputCount())) * mRH);
    EXPECT_GT(box->InputCount(), 0u);

    // Selection comes with the names.
    SetBoolField(vco, nullptr, kPartSelected, true, false);
    // The box keeps its own copy of the names and the selection; changing the record does not
    // reach it until ResetNames reads the part again.
    ASSERT_TRUE(box->ResetNames(vco));
    EXPECT_TRUE(box->IsSelected());

    std::unique_ptr<CPartBox> hidden(CPartBox::Make(fns));
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->IsHidden());
    // Measuring a hidden box has no effect, so the position 40, 40 must not appear in its rect.
    hidden->Measure(mTexts, 40, 40);
    EXPECT_EQ(hidden->mRect, CLRect{}) << "never measured";
    EXPECT_TRUE(hidden->Bounds().IsEmpty());
    LOffscreenRef offscreen = WhiteBitmap(20, 20);
    {
        LBitmapGC gc(offscreen);
        hidden->Draw(gc, mTexts);
    }
    EXPECT_EQ(CountPixels(offscreen->GetImage(), [](int, int, uint32_t p) { return p != kWhite; }),
              0)
        << "never drawn";
}

// Whether p lies on the route's path, corners and ends included.
bool OnRoute(const WireRoute& route, const CLPoint& p)
{
    // Six corners make five legs, horizontal and vertical in turn: out to mXa, along it to mYm,
    // across to mXb, along it to mY1, and on to the end.
    const CLPoint path[] = {{route.mX0, route.mY0}, {route.mXa, route.mY0},
                            {route.mXa, route.mYm}, {route.mXb, route.mYm},
                            {route.mXb, route.mY1}, {route.mX1, route.mY1}};
    for (u32 i = 0; i + 1 < 6; ++i) {
        const CLPoint a = path[i];
        const CLPoint b = path[i + 1];
        // The smaller and larger end are taken because a leg may run either way; on a backward
        // route the middle one goes from right to left.
        if (a.mY == b.mY && p.mY == a.mY && p.mX >= std::min(a.mX, b.mX) &&
            p.mX <= std::max(a.mX, b.mX))
            return true;
        if (a.mX == b.mX && p.mX == a.mX && p.mY >= std::min(a.mY, b.mY) &&
            p.mY <= std::max(a.mY, b.mY))
            return true;
    }
    return false;
}

// Whether p lies on one of the box's port stubs.
bool OnStub(const CPartBox& box, const CLPoint& p)
{
    // A stub is eight pixels long and half open. On the left it covers mLeft - 8 to mLeft - 1, on
    // the right mRight to mRight + 7, so the output point at mRight + 8 belongs to the route.
    for (u32 i = 0; i < box.InputCount(); ++i)
        if (p.mY == box.InputPoint(i).mY && p.mX >= box.mRect.mLeft - 8 && p.mX < box.mRect.mLeft)
            return true;
    for (u32 i = 0; i < box.OutputCount(); ++i)
        if (p.mY == box.OutputPoint(i).mY && p.mX >= box.mRect.mRight &&
            p.mX < box.mRect.mRight + 8)
            return true;
    return false;
}

bool OnRing(const CLRect& r, const CLPoint& p)
{
    // Right and bottom are exclusive, so the last pixels inside the rect are at mRight - 1 and
    // mBottom - 1.
    return r.Contains(p) && (p.mX == r.mLeft || p.mX == r.mRight - 1 || p.mY == r.mTop ||
                             p.mY == r.mBottom - 1);
}

TEST_F(PartBoxTest, BoxesAndRoutesLandWhereTheGeometrySays)
{
    // Box a at (20, 10); box b, selected, to the right and below; a forward route from a's
    // second output into b's second input, a backward one from b's output into a's input.
    CPartBox a(Names("LFO", {"in"}, {"out", "o2"}));
    a.Measure(mTexts, 20, 10);
    CPartBox b(Names("VCA-2", {"a", "b"}, {"r"}));
    b.mNames->mSelected = 1;
    // Sixty pixels to the right leave room for the forward route, and two row heights of space
    // below box a give the backward route's middle row a place between the boxes.
    b.Measure(mTexts, a.mRect.mRight + 60, a.mRect.mBottom + 2 * mRH);
    WireRoute forward;
    forward.SetEnds(a.OutputPoint(1), b.InputPoint(1));
    forward.MakeDefault();
    WireRoute backward;
    backward.SetEnds(b.OutputPoint(0), a.InputPoint(0));
    backward.MakeDefault();
    ASSERT_TRUE(forward.IsForward());
    ASSERT_FALSE(backward.IsForward());
    ASSERT_GT(backward.mYm, a.mRect.mBottom) << "the backward middle row passes between";
    ASSERT_LT(backward.mYm, b.mRect.mTop);

    // The diagram is drawn with its origin moved, as the set view does.
    const CLPoint origin{5, 7};
    // The picture has to take in the routes too, as a backward one runs around the boxes and can
    // reach past their bounds.
    CLRect all = a.Bounds();
    all.Union(b.Bounds());
    all.Union(forward.Bounds());
    all.Union(backward.Bounds());
    // Anything left of the bitmap would be cut off and never counted, so the leftmost point must
    // still fall on it once the origin has moved.
    ASSERT_GE(all.mLeft + origin.mX, 0);
    const i32 width = all.mRight + origin.mX + 10;
    const i32 height = all.mBottom + origin.mY + 10;
    LOffscreenRef offscreen = WhiteBitmap(u32(width), u32(height));
    {
        LBitmapGC gc(offscreen);
        // A diagram point p lands on pixel p + origin: the corner of box a at (20, 10) is drawn at
        // (25, 17). Every check below converts between the two.
        LPortOriginSaver moved(gc.MoveOrigin(origin.mX, origin.mY));
        a.Draw(gc, mTexts);
        b.Draw(gc, mTexts);
        forward.Draw(gc);
        backward.Draw(gc);
    }
    const PlatformImage image = offscreen->GetImage();
    SaveArtifact(image, "part-boxes-and-routes");

    // The selected box's fill is the selection colour as a painter paints it.
    LOffscreenRef swatch = WhiteBitmap(2, 2);
    {
        LBitmapGC gc(swatch);
        LRectFill fill;
        SetThemeColor(fill.mColor, 3);
        fill.mRect = {0, 0, 2, 2};
        fill.Paint(gc);
    }
    const uint32_t selected = PixelAt(swatch->GetImage(), 1, 1);
    // If the selection colour were white, the fill check could not tell the selected box from the
    // other.
    ASSERT_NE(selected, kWhite);

    const auto at = [&](const CLPoint& p) { return PixelAt(image, p.mX + origin.mX, p.mY + origin.mY); };

    // Outside the boxes: black exactly on the stubs and the routes.
    const int wrong = CountPixels(image, [&](int x, int y, uint32_t pixel) {
        const CLPoint p{x - origin.mX, y - origin.mY};
        // Box interiors are left out here, since they hold text and fill; the loop further down
        // checks them.
        if (a.mRect.Contains(p) || b.mRect.Contains(p))
            return false;
        const bool ink = OnStub(a, p) || OnStub(b, p) || OnRoute(forward, p) || OnRoute(backward, p);
        // Works both ways: a missing line pixel and a stray black one each count as wrong.
        return pixel != (ink ? kBlack : kWhite);
    });
    EXPECT_EQ(wrong, 0) << "pixels outside the boxes off their place";

    for (const CPartBox* box : {&a, &b}) {
        SCOPED_TRACE(box == &a ? "box a" : "box b");
        const CLRect r = box->mRect;
        const uint32_t fill = box->IsSelected() ? selected : kWhite;
        // The border on the rect's outermost pixels.
        const int border = CountPixels(image, [&](int x, int y, uint32_t pixel) {
            // The border must be black on the selected box too, so the fill may not cover it.
            return OnRing(r, {x - origin.mX, y - origin.mY}) && pixel != kBlack;
        });
        EXPECT_EQ(border, 0);
        // Between the input and the output names, below the label, only the fill.
        u32 in = 0, out = 0;
        for (u32 i = 0; i < box->InputCount(); ++i)
            in = std::max(in, box->mNames->mInputs.At(i).Length());
        for (u32 i = 0; i < box->OutputCount(); ++i)
            out = std::max(out, box->mNames->mOutputs.At(i).Length());
        // The middle of the space between the columns: with the longest input "in" it lies 2 + 3
        // character widths from the left edge, one width past the name. The pixel columns on both
        // sides of that line are checked.
        const i32 gapMiddle = r.mLeft + 2 + i32(in + 1) * mM;
        // Stops before the last row of pixels, which is the border.
        for (i32 y = r.mTop + mLH; y < r.mBottom - 1; ++y)
            for (i32 x = gapMiddle - 1; x <= gapMiddle; ++x)
                EXPECT_EQ(at({x, y}), fill) << x << ", " << y;
        // Text where the label and every name stand: inputs from the left, outputs to the
        // right.
        const auto inked = [&](const CLRect& area) {
            return CountPixels(image, [&](int x, int y, uint32_t pixel) {
                // Ink is whatever differs from the box's own fill, so the same test serves the
                // white box and the selected one.
                return area.Contains({x - origin.mX, y - origin.mY}) && pixel != fill;
            });
        };
        // Looks only at the cell of the first character, starting one pixel down so that the black
        // border does not count as text.
        EXPECT_GT(inked({r.mLeft + 2, r.mTop + 1, r.mLeft + 2 + mM, r.mTop + mLH}), 0) << "label";
        for (u32 i = 0; i < box->InputCount(); ++i) {
            const i32 top = r.mTop + mLH + i32(i) * mRH;
            EXPECT_GT(inked({r.mLeft + 2, top, r.mLeft + 2 + mM, top + mRH}), 0) << "input " << i;
        }
        for (u32 i = 0; i < box->OutputCount(); ++i) {
            const i32 top = r.mTop + mLH + i32(i) * mRH;
            // Output names end 2 pixels before the right edge, so the cell of the last character
            // is examined. The lowest row is cut at mBottom - 1, since the border would otherwise
            // count as ink.
            EXPECT_GT(inked({r.mRight - 2 - mM, top, r.mRight - 2, std::min(top + mRH, r.mBottom - 1)}),
                      0)
                << "output " << i;
        }
    }
}

} // namespace
