// The set view in a real window on Qt's offscreen platform, driven by real Qt mouse events:
// clicks and bands select, part drags snap y to the grid (negative moves and half steps
// included) and write one undo step, wires are drawn, replaced, moved to another input and
// dragged off, a click that changes nothing records nothing, Delete takes the attached wires,
// and what the view draws, checked in a screenshot.

#include "document/CUndoQ.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "editor/CTXsView.h"
#include "framework/LEventNames.h"
#include "framework/LMenuItem.h"
#include "framework/LStdCmds.h"
#include "tests/controls/PaneHostFrame.h"
#include "tests/document/RecordTestSupport.h"
#include "tests/editor/SetViewRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using setview::SortedDump;
using setview::TestSetDoc;
using testsupport::ProcessEvents;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

constexpr i32 kWidth = 800;
constexpr i32 kHeight = 500;

// The records' own picture: a model loaded afresh.
std::string Fresh(CRecord* set)
{
    CTXsViewModel fresh;
    fresh.Load(set);
    return SortedDump(fresh);
}

class SetViewTest : public ::testing::Test {
protected:
    // A keyboard, an oscillator, a filter and an output side by side (indexes 0 to 3), rows on
    // the grid, no wires.
    void SetUp() override
    {
        const i32 grid = CPartBoxTexts().RowHeight();
        ASSERT_GT(grid, 4);
        const u32 types[] = {kPartTypeKBD0, kPartTypeVCO0, kPartTypeLPF0, kPartTypeOUT0};
        const i32 xs[] = {-330, -130, 60, 230};
        for (u32 i = 0; i < 4; ++i)
            ASSERT_EQ(NewPartAt(mDoc.Set(), nullptr, types[i], xs[i], grid * (i == 3 ? 2 : -6)),
                      i32(i));
        NumberPartsByType(mDoc.Set());
        mFrame = std::make_unique<PaneHostFrame>();
        const auto route = mFrame->mOnEvent;
        mFrame->mOnEvent = [this, route](LEvent& e) {
            // The document's place in the chain: its undo queue answers the view's edits.
            if (e.Is(CUndoStrm_Find)) {
                mDoc.mUndo.HandleEvent(e);
                return true;
            }
            if (e.Is(CTXsView_Ext))
                ++mExtents;
            return route(e);
        };
        mView = std::make_unique<CTXsView>(mFrame.get(), mDoc);
        mView->SetRect({0, 0, kWidth, kHeight});
        ASSERT_TRUE(mFrame->ShowAt({40, 60, 40 + kWidth, 60 + kHeight}));
        mGrid = mView->Model().Grid();
    }
    void TearDown() override
    {
        mView.reset();
        mFrame.reset();
        ProcessEvents();
    }

    // Diagram points in the window's content.
    CLPoint At(const CLPoint& p) const { return mView->FromDiagram(p); }
    void Press(const CLPoint& p, Qt::KeyboardModifiers mods = {})
    {
        const CLPoint c = At(p);
        mFrame->Press(c.mX, c.mY, mods);
    }
    void Drag(const CLPoint& p)
    {
        const CLPoint c = At(p);
        mFrame->Drag(c.mX, c.mY);
    }
    void Release(const CLPoint& p)
    {
        const CLPoint c = At(p);
        mFrame->Release(c.mX, c.mY);
        ProcessEvents();
    }
    void Click(const CLPoint& p, Qt::KeyboardModifiers mods = {})
    {
        Press(p, mods);
        Release(p);
    }
    // A press at from, drags half-way and to to, and the release there.
    void DragFromTo(const CLPoint& from, const CLPoint& to)
    {
        Press(from);
        Drag({(from.mX + to.mX) / 2, (from.mY + to.mY) / 2});
        Drag(to);
        Release(to);
    }

    // The mouse over a diagram point, without an event.
    void MouseAt(const CLPoint& p)
    {
        const CLPoint c = At(p);
        const QPoint global = mFrame->Handle()->mapToGlobal(mFrame->InWindow(c.mX, c.mY));
        gMouse->SetLocation(global.x(), global.y());
    }

    const CPartBox& Box(u32 i) { return mView->Model().Box(i); }
    CLPoint Body(u32 i)
    {
        const CLRect& r = Box(i).mRect;
        return {(r.mLeft + r.mRight) / 2, r.mBottom - 3};
    }
    CLPoint Input(u32 part, u32 port)
    {
        const CLPoint p = Box(part).InputPoint(port);
        return {p.mX + kPortStub / 2, p.mY};
    }
    CLPoint Output(u32 part, u32 port)
    {
        const CLPoint p = Box(part).OutputPoint(port);
        return {p.mX - kPortStub / 2, p.mY};
    }
    u32 Id(u32 part) { return GetU32Field(mDoc.Part(part), kPartId); }

    std::set<u32> Selected()
    {
        std::set<u32> selected;
        for (u32 i = 0; i < mDoc.PartCount(); ++i) {
            if (GetU8Field(mDoc.Part(i), kPartSelected))
                selected.insert(i);
        }
        return selected;
    }
    // Every wire as "source:output>destination:input", by part indexes.
    std::vector<std::string> Wires()
    {
        std::vector<std::string> wires;
        for (u32 w = 0; w < mDoc.WireCount(); ++w) {
            const CRecord* wire = mDoc.Wire(w);
            wires.push_back(std::to_string(FindPartIndex(mDoc.Set(), GetU32Field(wire, kConnSrcPart))) +
                            ":" + std::to_string(GetU8Field(wire, kConnSrcOutput)) + ">" +
                            std::to_string(FindPartIndex(mDoc.Set(), GetU32Field(wire, kConnDstPart))) +
                            ":" + std::to_string(GetU8Field(wire, kConnDstInput)));
        }
        return wires;
    }
    std::string Records() { return rectest::Dump(mDoc.Set()); }
    // The view's model agrees with the records.
    void ExpectModelFollowsRecords(const char* when)
    {
        EXPECT_EQ(SortedDump(mView->Model()), Fresh(mDoc.Set())) << when;
    }
    // Wire output of part from to input of part to through the view, beginning to end.
    void Connect(u32 from, u32 output, u32 to, u32 input)
    {
        DragFromTo(Output(from, output), Input(to, input));
    }

    TestSetDoc mDoc;
    std::unique_ptr<PaneHostFrame> mFrame;
    std::unique_ptr<CTXsView> mView;
    i32 mGrid = 0;
    int mExtents = 0;
};

TEST_F(SetViewTest, ClicksSelectAPartAddWithShiftKeepASelectionAndEmptySpaceDeselects)
{
    Click(Body(1));
    EXPECT_EQ(Selected(), (std::set<u32>{1}));
    Click(Body(2), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::set<u32>{1, 2}));
    Click(Body(1));
    EXPECT_EQ(Selected(), (std::set<u32>{1, 2})) << "a click on a selected part keeps the others";
    Click(Body(0));
    EXPECT_EQ(Selected(), (std::set<u32>{0}));
    Click({0, 200}, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::set<u32>{0})) << "shift keeps the selection on empty space";
    Click({0, 200});
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(mDoc.mUndo.CanUndo()) << "selecting is no edit";
    EXPECT_EQ(mFrame->mHolder, mView.get()) << "a click takes the keyboard focus";

    // A move or a release that no press began is no band and no drag.
    MouseAt({Box(2).mRect.mRight, Box(2).mRect.mBottom - 2});
    DispatchEvent(LEvent::Make(LMouse_Move, gMouse, mView.get()));
    DispatchEvent(LEvent::Make(LMouse_Release, gMouse, mView.get()));
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(mView->Band().IsEmpty());
    ExpectModelFollowsRecords("after the clicks");
}

TEST_F(SetViewTest, ABandTogglesThePartsItStartsOrStopsCovering)
{
    const CLRect b0 = Box(0).mRect;
    const CLRect b1 = Box(1).mRect;
    const i32 low = std::min(b0.mBottom, b1.mBottom) - 2;
    const CLPoint start{b0.mLeft - 10, std::max(b0.mBottom, b1.mBottom) + 20};
    Press(start);
    Drag({b1.mLeft + 2, low});
    EXPECT_EQ(Selected(), (std::set<u32>{0, 1})) << b0 << b1 << mView->Band();
    EXPECT_FALSE(mView->Band().IsEmpty());
    // Back so that it covers the first box only: the second is let go again.
    Drag({b0.mRight - 2, low});
    EXPECT_EQ(Selected(), (std::set<u32>{0}));
    Release({b0.mRight - 2, low});
    EXPECT_TRUE(mView->Band().IsEmpty());
    EXPECT_EQ(Selected(), (std::set<u32>{0}));

    // With Shift a band over both toggles each: the first goes, the second comes.
    Press(start, Qt::ShiftModifier);
    Drag({b1.mLeft + 2, low});
    Release({b1.mLeft + 2, low});
    EXPECT_EQ(Selected(), (std::set<u32>{1}));
    EXPECT_FALSE(mDoc.mUndo.CanUndo());
}

// The nearest multiple of the grid, half a step away from zero, computed another way than the
// view does: whole half-steps counted on the magnitude.
i32 Nearest(i32 v, i32 grid)
{
    const i32 magnitude = ((v < 0 ? -v : v) * 2 + grid) / (2 * grid) * grid;
    return v < 0 ? -magnitude : magnitude;
}

TEST_F(SetViewTest, DraggingAPartMovesXFreelyAndYInGridStepsAsOneUndoStep)
{
    const i32 g = mGrid;
    struct Case {
        i32 mDx;
        i32 mDy;
    };
    // Plain and negative moves, half steps either way (rounding away from zero), just below
    // half a step, and more than a step.
    const Case cases[] = {
        {13, 0}, {-37, g / 2}, {0, -(g / 2)}, {5, g / 2 - 1}, {-20, -(g + g / 2)},
        {-3, -(g / 2 - 1)}, {41, 2 * g + 1},
    };
    Click(Body(1));
    for (const Case& c : cases) {
        const CPartPos before = GetPartPos(mDoc.Part(1));
        const std::string recordsBefore = Records();
        const CLPoint from = Body(1);
        DragFromTo(from, {from.mX + c.mDx, from.mY + c.mDy});
        const CPartPos after = GetPartPos(mDoc.Part(1));
        EXPECT_EQ(after.mX, before.mX + c.mDx) << c.mDx << "," << c.mDy;
        EXPECT_EQ(after.mY, before.mY + Nearest(c.mDy, g)) << c.mDx << "," << c.mDy;
        EXPECT_EQ(after.mY % g, 0) << "rows stay on the grid";
        ExpectModelFollowsRecords("after a move");
        ASSERT_TRUE(mDoc.mUndo.Undo());
        EXPECT_EQ(Records(), recordsBefore) << "one undo step per drag";
        ASSERT_TRUE(mDoc.mUndo.Redo());
        EXPECT_EQ(GetPartPos(mDoc.Part(1)).mY, after.mY);
    }
}

TEST_F(SetViewTest, AClickOrADragBackToItsStartWritesNothing)
{
    const std::string before = Records();
    Click(Body(2));
    const std::string selected = Records();
    const std::string picture = SortedDump(mView->Model());
    // Away and back: the press point again.
    const CLPoint start = Body(2);
    Press(start);
    Drag({start.mX + 30, start.mY + 3 * mGrid});
    EXPECT_NE(Box(2).mRect.mLeft, mDoc.Part(2) ? GetPartPos(mDoc.Part(2)).mX : 0) << "dragged";
    Drag(start);
    Release(start);
    EXPECT_EQ(Box(2).mRect.mLeft, GetPartPos(mDoc.Part(2)).mX) << "back";
    // Less than half a grid step down, no step across.
    DragFromTo(start, {start.mX, start.mY + mGrid / 2 - 1});
    EXPECT_EQ(Records(), selected);
    EXPECT_NE(selected, before);
    EXPECT_FALSE(mDoc.mUndo.CanUndo()) << "nothing recorded";
    ExpectModelFollowsRecords("after the clicks");
    EXPECT_EQ(SortedDump(mView->Model()), picture);
}

TEST_F(SetViewTest, AWireGoesFromAnOutputToAnInputEitherWayAndNowhereElse)
{
    Connect(0, 0, 1, 0);
    EXPECT_EQ(Wires(), (std::vector<std::string>{"0:0>1:0"}));
    ASSERT_TRUE(mDoc.mUndo.CanUndo());
    // Its route is the default one between the two port points.
    WireRoute expected;
    expected.SetEnds(Box(0).OutputPoint(0), Box(1).InputPoint(0));
    expected.MakeDefault();
    i32 offsets[3];
    expected.GetOffsets(offsets);
    i32 stored[3];
    GetWireRouteOffsets(mDoc.Wire(0), stored);
    EXPECT_EQ((std::vector<i32>(stored, stored + 3)), (std::vector<i32>(offsets, offsets + 3)));

    // From an input to an output: the output is the source.
    DragFromTo(Input(2, 1), Output(1, 0));
    EXPECT_EQ(Wires(), (std::vector<std::string>{"0:0>1:0", "1:0>2:1"}));

    // An output onto another output, a part body, a wire's route and nothing: no wire.
    const std::string records = Records();
    DragFromTo(Output(1, 1), Output(0, 1));
    DragFromTo(Output(1, 1), Body(3));
    DragFromTo(Output(1, 1), {300, 220});
    DragFromTo(Input(3, 0), Input(2, 0));
    EXPECT_EQ(Records(), records);
    ExpectModelFollowsRecords("after the wires");
}

TEST_F(SetViewTest, ConnectingIntoAWiredInputReplacesItsWireInOneStep)
{
    Connect(0, 0, 1, 0);
    const std::string oneWire = Records();
    Connect(0, 1, 1, 0);
    EXPECT_EQ(Wires(), (std::vector<std::string>{"0:1>1:0"}));
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(Records(), oneWire);
    ExpectModelFollowsRecords("after the undo");
}

TEST_F(SetViewTest, AWireEndDraggedToAnotherInputReconnectsAndDraggedOffIsDeleted)
{
    Connect(0, 0, 1, 0);
    Connect(1, 0, 2, 0);
    const std::string before = Records();
    DragFromTo(Input(1, 0), Input(1, 2));
    EXPECT_EQ(Wires(), (std::vector<std::string>{"1:0>2:0", "0:0>1:2"}));
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(Records(), before) << "the reconnection is one undo step";
    ExpectModelFollowsRecords("after the undo");

    // Dropped on an output, on a body, on nothing: the wire goes.
    DragFromTo(Input(2, 0), Output(3, 0));
    EXPECT_EQ(Wires(), (std::vector<std::string>{"0:0>1:0"}));
    DragFromTo(Input(1, 0), {300, 220});
    EXPECT_TRUE(Wires().empty());
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(Wires(), (std::vector<std::string>{"0:0>1:0"}));
    ExpectModelFollowsRecords("after the last undo");
}

TEST_F(SetViewTest, AClickOnAConnectedInputChangesAndRecordsNothing)
{
    Connect(0, 0, 1, 0);
    // Only the clicks below may leave a step: start from an empty history.
    CUndoStrm reset;
    reset.ResetQueue(&mDoc.mUndo);
    ASSERT_FALSE(mDoc.mUndo.CanUndo());
    const CRecord* wire = mDoc.Wire(0);
    const std::string records = Records();
    const std::string picture = SortedDump(mView->Model());

    Click(Input(1, 0));
    // Away and back onto its own input.
    Press(Input(1, 0));
    Drag({Input(1, 0).mX - 60, Input(1, 0).mY + 40});
    Drag(Input(1, 0));
    Release(Input(1, 0));

    EXPECT_EQ(mDoc.Wire(0), wire) << "the same wire, not one deleted and added again";
    EXPECT_EQ(Records(), records);
    EXPECT_FALSE(mDoc.mUndo.CanUndo()) << "no undo step";
    EXPECT_EQ(SortedDump(mView->Model()), picture) << "its route is back where it was";
}

TEST_F(SetViewTest, ASegmentDragMovesTheVerticalAndStoresItsOffsetsAsOneStep)
{
    // Keyboard to output part, rows apart: one vertical half-way.
    Connect(0, 0, 3, 0);
    const WireRoute before = mView->Model().Route(0);
    ASSERT_EQ(before.mXa, before.mXb);
    ASSERT_NE(before.mY0, before.mY1);
    const std::string records = Records();
    const CLPoint grip{before.mXb + 1, (before.mY0 + before.mY1) / 2};
    DragFromTo(grip, {grip.mX + 30, grip.mY + 9});
    i32 stored[3];
    GetWireRouteOffsets(mDoc.Wire(0), stored);
    const i32 x = before.mXb + 30 - before.mX0;
    EXPECT_EQ((std::vector<i32>(stored, stored + 3)), (std::vector<i32>{x, x, 0}))
        << "the one vertical moved across, nothing else";
    ExpectModelFollowsRecords("after the segment drag");
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(Records(), records);

    // Dragged and brought back: nothing recorded, the route as it was.
    ASSERT_TRUE(mDoc.mUndo.Redo());
    const std::string moved = Records();
    const std::string picture = SortedDump(mView->Model());
    const WireRoute now = mView->Model().Route(0);
    const CLPoint at{now.mXb - 1, grip.mY};
    Press(at);
    Drag({at.mX - 50, at.mY});
    Drag(at);
    Release(at);
    EXPECT_EQ(Records(), moved);
    EXPECT_EQ(SortedDump(mView->Model()), picture);
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(Records(), records) << "the drag that came back left no step of its own";
}

TEST_F(SetViewTest, TheWheelGoesToTheNextHandlerWithItsDeltas)
{
    std::vector<std::pair<i32, i32>> scrolls;
    const auto route = mFrame->mOnEvent;
    mFrame->mOnEvent = [&scrolls, route](LEvent& e) {
        if (e.Is(CTXsView_CScrl_Scroll)) {
            const auto* wheel = static_cast<const CTXsViewScroll*>(e.mSender);
            scrolls.push_back({wheel->mDx, wheel->mDy});
            return true;
        }
        return route(e);
    };
    gMouse->SetWheel(CLPoint{100, 100}, -12, 30, 0);
    DispatchEvent(LEvent::Make(LMouse_Wheel, gMouse, mView.get()));
    EXPECT_EQ(scrolls, (std::vector<std::pair<i32, i32>>{{-12, 30}}));
    mFrame->mOnEvent = route;
}

TEST_F(SetViewTest, DeleteTakesTheSelectedPartsWithTheirWiresInOneStep)
{
    Connect(0, 0, 1, 0);
    Connect(1, 0, 2, 0);
    Connect(2, 0, 3, 0);
    Connect(0, 1, 2, 1);
    const std::string before = Records();
    Click(Body(1));
    Click(Body(3), Qt::ShiftModifier);

    // The delete command as the menu sends it.
    LMenuItem item(nullptr);
    item.SetCommand(LStdCmd_Delete);
    DispatchEvent(LEvent::Make(LMenuItem_Selected, &item, mView.get()));
    ProcessEvents();
    ASSERT_EQ(mDoc.PartCount(), 2u);
    EXPECT_EQ(GetU32Field(mDoc.Part(0), kPartType), kPartTypeKBD0);
    EXPECT_EQ(GetU32Field(mDoc.Part(1), kPartType), kPartTypeLPF0);
    EXPECT_EQ(Wires(), (std::vector<std::string>{"0:1>1:1"})) << "only the wire between the others";
    ExpectModelFollowsRecords("after the delete");

    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(rectest::Dump(mDoc.Set()).size(), before.size());
    EXPECT_EQ(Wires().size(), 4u);
    EXPECT_EQ(mDoc.PartCount(), 4u);
    ExpectModelFollowsRecords("after the undo");
}

TEST_F(SetViewTest, WhileAWireIsDrawnOnlyAPortThatCouldEndItIsHovered)
{
    // The main loop's cursor poll with the mouse at p.
    auto hoverAt = [&](const CLPoint& p) {
        MouseAt(p);
        DispatchEvent(LEvent::Make(LMouse_Cursor, gMouse, mView.get()));
        return mView->Hover();
    };
    Connect(0, 0, 2, 0);
    // Not drawing: ports and wire segments count.
    EXPECT_EQ(hoverAt(Input(1, 1)).mKind, u32(CTXsHit::kInput));
    EXPECT_EQ(hoverAt(Output(1, 1)).mKind, u32(CTXsHit::kOutput));
    const WireRoute& wire = mView->Model().Route(0);
    ASSERT_TRUE(wire.IsFlat());
    EXPECT_EQ(hoverAt({(wire.mX0 + wire.mXa) / 2, wire.mY0 + 1}),
              (CTXsHit{CTXsHit::kWireSegment, mDoc.Wire(0), 0}));

    // From an output (not the first row of the oscillator: the wire runs over it): inputs only.
    Press(Output(1, 1));
    EXPECT_EQ(hoverAt(Input(3, 0)), (CTXsHit{CTXsHit::kInput, mDoc.Part(3), 0}));
    EXPECT_EQ(hoverAt(Output(0, 1)).mKind, u32(CTXsHit::kNothing));
    EXPECT_EQ(hoverAt(Body(2)).mKind, u32(CTXsHit::kNothing));
    Release({300, 220});
    // From an input: outputs only.
    Press(Input(3, 0));
    EXPECT_EQ(hoverAt(Output(0, 2)), (CTXsHit{CTXsHit::kOutput, mDoc.Part(0), 2}));
    EXPECT_EQ(hoverAt(Input(1, 0)).mKind, u32(CTXsHit::kNothing));
    Release({300, 220});
    EXPECT_EQ(mDoc.WireCount(), 1u);
}

TEST_F(SetViewTest, DrawsTheDiagramWithJunctionsSelectionAndTheBand)
{
    // Two wires from one output part at a junction; the oscillator selected.
    Connect(0, 0, 1, 0);
    Connect(0, 0, 2, 0);
    Click(Body(1));
    ASSERT_EQ(mView->Model().Junctions().size(), 1u);
    ASSERT_EQ(mView->Model().Junctions()[0].mPoints.size(), 1u);
    const CLPoint junction = mView->Model().Junctions()[0].mPoints[0];
    // A band being drawn over the output part.
    const CLRect out = Box(3).mRect;
    Press({out.mLeft - 15, out.mBottom + 15}, Qt::ShiftModifier);
    Drag({out.mLeft + 10, out.mTop + 5});
    mFrame->mWindow->DisplayNow();
    const QImage shot = mFrame->Screenshot("set-view");
    Release({out.mLeft + 10, out.mTop + 5});
    const int top = mFrame->mContentTop;
    auto rgb = [&](const CLPoint& p) {
        const CLPoint c = At(p);
        return u32(shot.pixel(c.mX, top + c.mY)) & 0xFFFFFF;
    };
    EXPECT_EQ(rgb({-390, 230}), 0xE5E5E5u) << "the background";
    EXPECT_EQ(rgb({Box(0).mRect.mLeft, Box(0).mRect.mTop + 3}), 0u) << "a box's border";
    EXPECT_EQ(rgb({Box(0).mRect.mLeft + 1, Box(0).mRect.mBottom - 2}), 0xFFFFFFu)
        << "an unselected box";
    EXPECT_NE(rgb({Box(1).mRect.mLeft + 1, Box(1).mRect.mBottom - 2}), 0xFFFFFFu)
        << "the selected box";
    for (i32 dx = -2; dx <= 2; ++dx) {
        for (i32 dy = -2; dy <= 2; ++dy)
            EXPECT_EQ(rgb({junction.mX + dx, junction.mY + dy}), 0u) << "the junction square";
    }
    EXPECT_EQ(rgb({junction.mX - 3, junction.mY - 3}), 0xE5E5E5u) << "beside the square";
    // 229 x 192 / 255 = 172.4 in every channel.
    const u32 band = rgb({out.mLeft - 5, out.mBottom + 5});
    EXPECT_NEAR(int(band & 0xFF), 172, 1) << "the band multiplies the background by grey 192";
    EXPECT_EQ(band, (band & 0xFF) * 0x010101u);
    // Over the selected output box the band darkens the box's own colour the same way.
    const u32 fill = rgb({out.mRight - 3, out.mBottom - 3});
    const u32 under = rgb({out.mLeft + 5, out.mBottom - 3});
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(int((under >> shift) & 0xFF), int((fill >> shift) & 0xFF) * 192 / 255, 1)
            << "channel at bit " << shift;
    EXPECT_GE(mExtents, 1) << "visible changes announce the extent";

    // Two wires from one output: removing one removes the square.
    Click(Input(2, 0));
    DragFromTo(Input(2, 0), {300, 220});
    EXPECT_TRUE(mView->Model().Junctions().empty());
}

}  // namespace
