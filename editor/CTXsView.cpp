/*
 * Shows the set as a diagram of part boxes and wires and lets the mouse select, move, connect and
 * delete them. A press hit-tests the model and stores the hit; drag and release then branch on
 * that stored hit until the release clears it. While the mouse is down, boxes and routes in the
 * model change as a preview, and the release either writes the result to the records or reloads
 * the old state from them. Record changes come back through the listener, which updates the model
 * and repaints. Box i stands for part i of the set and route i for connection i, and much of the
 * code relies on that match.
 */
#include "editor/CTXsView.h"

#include "controls/ScreenToPane.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/CDsgnRecord.h"
#include "document/CUndoGroup.h"
#include "document/SetEditing.h"
#include "editor/CTXsViewDoc.h"
#include "editor/WireRouteRecord.h"
#include "framework/LEventNames.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LMouse.h"
#include "framework/LPainters.h"
#include "framework/LPort.h"
#include "framework/LStdCmds.h"
#include "framework/PortHelpers.h"

#include <unordered_map>

namespace {

constexpr u8 kBackgroundGrey = 229;
constexpr u8 kBandGrey = 192;
// A junction square is 5 pixels wide with the point 2 pixels in from its top-left corner.
constexpr i32 kJunctionSize = 5;
// With an inset of 2 the point is the middle pixel: a junction at x = 10 covers pixels 8 to 12.
constexpr i32 kJunctionInset = 2;

CRecord* SetOf(CTXsViewDoc& document)
{
    return GetSubRecord(document.RecordHolder().Root(), kDsgnSet);
}

bool IsPort(u32 kind)
{
    return kind == CTXsHit::kInput || kind == CTXsHit::kOutput;
}

}  // namespace

CTXsView::CTXsView(LPane* container, CTXsViewDoc& document)
    : LPane(container, container), mDocument(document)
{
    mModel.Load(SetOf(mDocument));
    mDocument.RecordHolder().AddListener(this, &CTXsView::OnRecordChange);
}

// The listener must be removed with the same object and function it was added with, or a later
// record change would call into a deleted view.
CTXsView::~CTXsView()
{
    mDocument.RecordHolder().RemoveListener(this, &CTXsView::OnRecordChange);
}

// The model decides whether the change matters to the picture; if it answers false, nothing is
// repainted.
void CTXsView::OnRecordChange(void* context, CRecordChange* change)
{
    auto* view = static_cast<CTXsView*>(context);
    if (view->mModel.OnRecordChange(*change))
        view->Changed();
}

// Diagram point (0, 0) lies in the middle of the view while the scroll is zero. With left 100,
// width 400 and no scroll, x = 300 gives 300 - 100 - 200 = 0; a scroll of 50 makes it 50.
CLPoint CTXsView::ToDiagram(const CLPoint& point) const
{
    return {point.mX - mRect.mLeft + mScroll.mX - mRect.Width() / 2,
            point.mY - mRect.mTop + mScroll.mY - mRect.Height() / 2};
}

// The exact inverse of ToDiagram. Both halve the width and height with the same integer division,
// so an odd size adds no rounding error on the way there and back.
CLPoint CTXsView::FromDiagram(const CLPoint& point) const
{
    return {point.mX + mRect.mLeft - mScroll.mX + mRect.Width() / 2,
            point.mY + mRect.mTop - mScroll.mY + mRect.Height() / 2};
}

CLPoint CTXsView::MouseInDiagram()
{
    return ToDiagram(ScreenToPane(*this, gMouse->Location()));
}

// Takes a rectangle in diagram coordinates. An empty one is ignored, so callers can pass the
// result of HoverRect without testing it.
void CTXsView::InvalidateDiagram(const CLRect& rect)
{
    if (rect.IsEmpty())
        return;
    const CLPoint origin = FromDiagram({0, 0});
    CLRect area = rect;
    // Saturating keeps a rectangle near the end of the integer range from wrapping round before it
    // is cut to the view.
    area.OffsetSaturated(origin.mX, origin.mY);
    area.Intersect(mRect);
    if (!area.IsEmpty())
        Invalidate(LRegion::FromRect(area), LRegionRef());
}

void CTXsView::InvalidateAll()
{
    Invalidate(LRegion::FromRect(mRect), LRegionRef());
}

void CTXsView::Changed()
{
    InvalidateAll();
    // The notice about the extent is sent from HandleEvent when this timer expires, not from
    // inside the change itself.
    mExtentTimer.Start(0);
}

void CTXsView::SetScroll(const CLPoint& point)
{
    if (point == mScroll)
        return;
    mScroll = point;
    InvalidateAll();
}

// A request to lay out again also rebuilds the model from the set, dropping whatever it held
// before.
void CTXsView::OnStateChange(u32 op)
{
    LPane::OnStateChange(op);
    if (op == kOpLayOutAgain) {
        mModel.Load(SetOf(mDocument));
        Changed();
    }
}

LEvent CTXsView::HandleEvent(LEvent event)
{
    if (gMouse && event.mSender == gMouse) {
        if (event.Is(LMouse_Click)) {
            DispatchEvent(LEvent::Make(LPane_ReqFocus, this, LHandler::mNext));
            // The capture request is returned as the answer to the click; with the capture the
            // view keeps receiving the moves and the release that end the gesture.
            if (OnClick(MouseInDiagram()))
                return LEvent::Make(LPane_ReqCapture, this, LHandler::mNext);
            LEvent::Consume(event);
            return event;
        }
        if (event.Is(LMouse_Move) || event.Is(LMouse_Release) || event.Is(LMouse_Cursor)) {
            const CLPoint p = MouseInDiagram();
            if (event.Is(LMouse_Move))
                OnDrag(p);
            else if (event.Is(LMouse_Release))
                OnRelease(p);
            else
                OnHover(p);
            LEvent::Consume(event);
            return event;
        }
        if (event.Is(LMouse_Wheel)) {
            // The scroll object lives on the stack, so a handler of this event must be done with
            // it before DispatchEvent returns.
            CTXsViewScroll scroll(gMouse->WheelX(), gMouse->WheelY());
            DispatchEvent(LEvent::Make(CTXsView_CScrl_Scroll, &scroll, LHandler::mNext));
            LEvent::Consume(event);
            return event;
        }
    }
    // Delete is enabled while at least one part is selected. The event still goes on to the base
    // class and is not consumed here.
    if (event.Is(LMenuBar_Ready) && event.mSender) {
        u32 first = 0;
        if (FirstSelectedPart(mModel.Set(), &first))
            static_cast<LMenuBar*>(event.mSender)->EnableCommand(LStdCmd_Delete, "");
        return LPane::HandleEvent(event);
    }
    if (event.Is(LMenuItem_Selected) && event.mSender &&
        static_cast<LMenuItem*>(event.mSender)->HasCommand(LStdCmd_Delete)) {
        DeleteSelection();
        LEvent::Consume(event);
        return event;
    }
    if (event.Is(LTimer_Expire) && event.mSender == &mExtentTimer) {
        DispatchEvent(LEvent::Make(CTXsView_Ext, this, LHandler::mNext));
        LEvent::Consume(event);
        return event;
    }
    return LPane::HandleEvent(event);
}

// Starts a gesture: notes the press point and the hit, clears what an earlier gesture left behind,
// and prepares the data that OnDrag and OnRelease need for this kind of hit.
bool CTXsView::OnClick(const CLPoint& p)
{
    mPressed = true;
    mPress = p;
    mMoved = false;
    mBand = {};
    mDragWires.clear();
    mHit = mModel.HitTest(p);
    CRecord* set = mModel.Set();
    const bool shift = gMouse->IsShift();
    switch (mHit.mKind) {
    case CTXsHit::kInput:
    case CTXsHit::kOutput: {
        mModel.mDragState = CTXsViewModel::kDrawingWire;
        mModel.mWireStart = mHit;
        mModel.mStartPort = mHit.mIndex;
        mModel.mDragPoint = p;
        // Pressing an input that already has a wire picks up the end of that wire instead of
        // starting a new one. The first connection found with this part and input is taken;
        // without one the state stays kDrawingWire.
        if (mHit.mKind == CTXsHit::kInput) {
            const u32 id = GetU32Field(mHit.mRecord, kPartId);
            const u32 wires = GetListCount(set, kSetConnections);
            for (u32 i = 0; i < wires; ++i) {
                const CRecord* wire = GetListItem(set, kSetConnections, i);
                if (GetU32Field(wire, kConnDstPart) == id &&
                    GetU8Field(wire, kConnDstInput) == mHit.mIndex) {
                    mModel.mDragState = CTXsViewModel::kMovingWireEnd;
                    mModel.mDraggedWire = i;
                    break;
                }
            }
        }
        break;
    }
    case CTXsHit::kPartBody: {
        // A press on a part that is already selected keeps the whole selection, so several parts
        // can be dragged together. An unselected part replaces the selection, or joins it when
        // Shift is down.
        if (GetU8Field(mHit.mRecord, kPartSelected) == 0 && !shift)
            DeselectAllParts(set);
        SetBoolField(mHit.mRecord, nullptr, kPartSelected, true, false);
        // The wires the drag will move, with their boxes, found once for the whole drag.
        std::unordered_map<u32, u32> boxOfId;
        for (u32 i = 0; i < mModel.BoxCount(); ++i) {
            CPartBox& box = mModel.Box(i);
            // The start position is kept for the whole drag. DragParts adds the total distance to
            // it on each move, so rounding does not build up.
            box.mDragOrigin = {box.mRect.mLeft, box.mRect.mTop};
            box.mPosition = box.mDragOrigin;
            boxOfId.emplace(GetU32Field(GetListItem(set, kSetParts, i), kPartId), i);
        }
        const u32 wires = std::min(GetListCount(set, kSetConnections), mModel.RouteCount());
        for (u32 i = 0; i < wires; ++i) {
            const CRecord* wire = GetListItem(set, kSetConnections, i);
            auto source = boxOfId.find(GetU32Field(wire, kConnSrcPart));
            auto destination = boxOfId.find(GetU32Field(wire, kConnDstPart));
            // A wire whose source or destination id belongs to no part has no box to follow and is
            // left out of the drag.
            if (source == boxOfId.end() || destination == boxOfId.end())
                continue;
            // Read after the pressed part was selected above, so that part counts as moving. With
            // parts A and B selected, a wire from A to B has both flags set, and one from A to an
            // unselected C has just the first.
            const bool sourceMoves = mModel.Box(source->second).IsSelected();
            const bool destinationMoves = mModel.Box(destination->second).IsSelected();
            if (sourceMoves || destinationMoves)
                mDragWires.push_back(
                    {i, source->second, destination->second, sourceMoves, destinationMoves});
        }
        Changed();
        break;
    }
    case CTXsHit::kWireSegment:
        mModel.mWireStart = mHit;
        break;
    default:
        // Other hits count as empty ground: the cleared hit makes the following drag a selection
        // band. Without Shift the old selection is dropped first.
        mHit = {};
        if (!shift)
            DeselectAllParts(set);
        break;
    }
    return true;
}

// p is in diagram coordinates. Distances are measured from the press, not from the previous move.
void CTXsView::OnDrag(const CLPoint& p)
{
    if (!mPressed)
        return;
    // Stays set once the pointer has left the press point, even if it comes back; OnRelease needs
    // this to know that a preview has to be taken back.
    if (!(p == mPress))
        mMoved = true;
    const i32 dx = p.mX - mPress.mX;
    const i32 dy = p.mY - mPress.mY;
    switch (mHit.mKind) {
    case CTXsHit::kNothing: {
        CLRect band{mPress.mX, mPress.mY, p.mX, p.mY};
        band.Normalize();
        for (u32 i = 0; i < mModel.BoxCount(); ++i) {
            const CPartBox& box = mModel.Box(i);
            // A box is toggled when it enters or leaves the band, not on each move within it. With
            // Shift, a selected part is deselected as the band reaches it and selected again when
            // the band shrinks away.
            if (box.IsHidden() || box.mRect.Intersects(mBand) == box.mRect.Intersects(band))
                continue;
            CRecord* part = GetListItem(mModel.Set(), kSetParts, i);
            SetBoolField(part, nullptr, kPartSelected, !box.IsSelected(), false);
        }
        // Stored after the loop, because the loop compares the old band with the new one.
        mBand = band;
        break;
    }
    case CTXsHit::kPartBody:
        DragParts(dx, dy);
        break;
    case CTXsHit::kInput:
    case CTXsHit::kOutput:
        mModel.mDragPoint = p;
        if (mModel.mDragState == CTXsViewModel::kMovingWireEnd &&
            mModel.mDraggedWire < mModel.RouteCount()) {
            // The start of the wire stays put and its end follows the pointer; the route between
            // them is built anew for each move.
            WireRoute& route = mModel.Route(mModel.mDraggedWire);
            route.SetEnds(route.Start(), p);
            route.MakeDefault();
        }
        break;
    case CTXsHit::kWireSegment: {
        // The wire is looked up by its record on each move. If the model no longer has it, the
        // move is ignored and nothing is repainted.
        const i32 wire = mModel.WireIndex(mHit.mRecord);
        if (wire < 0 || u32(wire) >= mModel.RouteCount())
            return;
        mModel.Route(u32(wire)).DragSegment(mHit.mIndex, dx, dy);
        mModel.UpdateJunctionsOf(u32(wire));
        break;
    }
    default:
        return;
    }
    Changed();
}

// Moves the preview of the selected, visible boxes and their wires; no record is written.
// Horizontally parts follow the pointer pixel by pixel, vertically they go by the model's snap: a
// part from x = 40 with dx = 7 stands at 47.
void CTXsView::DragParts(i32 dx, i32 dy)
{
    const i32 snappedDy = mModel.Snap(dy);
    for (u32 i = 0; i < mModel.BoxCount(); ++i) {
        CPartBox& box = mModel.Box(i);
        if (!box.IsSelected() || box.IsHidden())
            continue;
        // The vertical distance was snapped already; snapping the sum too also brings a part that
        // started off the grid onto it.
        const CLPoint to{box.mDragOrigin.mX + dx, mModel.Snap(box.mDragOrigin.mY + snappedDy)};
        box.mRect.Offset(to.mX - box.mRect.mLeft, to.mY - box.mRect.mTop);
        box.mPosition = to;
    }
    CRecord* set = mModel.Set();
    for (const DragWire& drag : mDragWires) {
        const CRecord* wire = GetListItem(set, kSetConnections, drag.mWire);
        WireRoute& route = mModel.Route(drag.mWire);
        // The wire ends are taken from the boxes, so the boxes must have been moved first.
        route.SetEnds(mModel.Box(drag.mSourceBox).OutputPoint(GetU8Field(wire, kConnSrcOutput)),
                      mModel.Box(drag.mDestinationBox).InputPoint(GetU8Field(wire, kConnDstInput)));
        // With both ends moving, the route is shifted as a whole. Otherwise exactly one end moves,
        // since OnClick stored no wire without a moving end, and the route is refitted at that
        // end.
        if (drag.mSourceMoves && drag.mDestinationMoves)
            route.MoveWithParts(dx, snappedDy);
        else
            route.RefitAfterMove(drag.mSourceMoves ? WireRoute::kStartMoved : WireRoute::kEndMoved,
                                 snappedDy);
    }
    // A separate pass, so that junctions are worked out after the last route of the drag has its
    // new place.
    for (const DragWire& drag : mDragWires)
        mModel.UpdateJunctionsOf(drag.mWire);
}

// Ends the gesture by the kind of hit stored at the press. Releasing away from the press point
// commits, and releasing on it after a detour takes the preview back; a plain click on a part or
// wire changes nothing more.
void CTXsView::OnRelease(const CLPoint& p)
{
    if (!mPressed)
        return;
    mPressed = false;
    switch (mHit.mKind) {
    case CTXsHit::kNothing:
        mBand = {};
        Changed();
        break;
    case CTXsHit::kPartBody:
        if (!(p == mPress))
            CommitMove();
        else if (mMoved)
            RestoreDragged();
        break;
    case CTXsHit::kInput:
    case CTXsHit::kOutput:
        EndWireDrawing(p);
        Changed();
        break;
    case CTXsHit::kWireSegment: {
        const i32 wire = mModel.WireIndex(mHit.mRecord);
        if (wire < 0 || u32(wire) >= mModel.RouteCount())
            break;
        WireRoute& route = mModel.Route(u32(wire));
        if (!(p == mPress)) {
            route.Snap();
            route.Normalize();
            // When the store answers false, the route is loaded again from the record, so the
            // snapped preview does not stay on screen.
            if (!StoreWireRouteOffsets(mHit.mRecord, this, route))
                mModel.ReloadWire(u32(wire));
            Changed();
        } else if (mMoved) {
            mModel.ReloadWire(u32(wire));
            Changed();
        }
        break;
    }
    default:
        break;
    }
    // The highlight's area is repainted for where it lies now, as the part or wire under it may
    // have moved.
    InvalidateDiagram(HoverRect(mHover));
    mHit = {};
    // These entries hold list indices, which later edits of the set can shift, so they must not
    // outlive the gesture.
    mDragWires.clear();
}

void CTXsView::CommitMove()
{
    CRecord* set = mModel.Set();
    // mPosition is the snapped place from the last DragParts call, so this asks whether a visible
    // selected part would really change, not whether the mouse moved.
    bool moved = false;
    for (u32 i = 0; i < mModel.BoxCount(); ++i) {
        const CPartBox& box = mModel.Box(i);
        if (box.IsSelected() && !box.IsHidden() && !(box.mPosition == box.mDragOrigin))
            moved = true;
    }
    // Moved back to where it started, or less than a grid step up or down: nothing to write.
    if (!moved) {
        RestoreDragged();
        return;
    }
    // Wire offsets and part positions form one undo step.
    CUndoGroup group(this);
    // The routes are stored before the positions are written. Those writes come back to the model
    // through OnRecordChange, so the dragged shapes are read out while the model still holds them.
    for (const DragWire& drag : mDragWires) {
        WireRoute& route = mModel.Route(drag.mWire);
        route.Snap();
        route.Normalize();
        StoreWireRouteOffsets(GetListItem(set, kSetConnections, drag.mWire), this, route);
    }
    for (u32 i = 0; i < mModel.BoxCount(); ++i) {
        const CPartBox& box = mModel.Box(i);
        if (box.IsSelected() && !box.IsHidden())
            SetPartPos(GetListItem(set, kSetParts, i), this, {box.mPosition.mX, box.mPosition.mY});
    }
}

// The drag changed the model but not the records, so loading the selected parts again brings back
// their places from before the press.
void CTXsView::RestoreDragged()
{
    for (u32 i = 0; i < mModel.BoxCount(); ++i) {
        if (mModel.Box(i).IsSelected())
            mModel.ReloadPart(i);
    }
    Changed();
}

void CTXsView::EndWireDrawing(const CLPoint& p)
{
    // The state is copied and reset at once, so each early return below leaves the model without a
    // drag.
    const u8 state = mModel.mDragState;
    mModel.mDragState = CTXsViewModel::kNoDrag;
    CRecord* set = mModel.Set();
    const CTXsHit start = mModel.mWireStart;
    const CTXsHit hit = mModel.HitTest(p);
    if (state == CTXsViewModel::kDrawingWire) {
        // A new wire needs one output and one input. Releasing on empty ground, or on a port of
        // the same kind as the start, drops the drawing without an edit.
        if (!IsPort(hit.mKind) || hit.mKind == start.mKind)
            return;
        const i32 startIndex = mModel.PartIndex(start.mRecord);
        const i32 hitIndex = mModel.PartIndex(hit.mRecord);
        if (startIndex < 0 || hitIndex < 0)
            return;
        // The wire may be drawn from either end, but is stored from output to input. Drawn from
        // input 1 of part index 4 to output 0 of part index 2, it gets source 2, output 0,
        // destination 4 and input 1.
        const bool fromOutput = start.mKind == CTXsHit::kOutput;
        const u32 source = u32(fromOutput ? startIndex : hitIndex);
        const u32 destination = u32(fromOutput ? hitIndex : startIndex);
        const u32 output = fromOutput ? mModel.mStartPort : hit.mIndex;
        const u32 input = fromOutput ? hit.mIndex : mModel.mStartPort;
        // Built from the real port points, since the drawing ended at the pointer, which may lie
        // beside the port.
        WireRoute route;
        route.SetEnds(mModel.Box(source).OutputPoint(output),
                      mModel.Box(destination).InputPoint(input));
        route.MakeDefault();
        i32 offsets[3];
        route.GetOffsets(offsets);
        ConnectParts(set, this, GetU32Field(GetListItem(set, kSetParts, source), kPartId), output,
                     GetU32Field(GetListItem(set, kSetParts, destination), kPartId), input,
                     offsets);
        return;
    }
    if (state != CTXsViewModel::kMovingWireEnd)
        return;
    const u32 index = mModel.mDraggedWire;
    CRecord* wire = GetListItem(set, kSetConnections, index);
    if (!wire || index >= mModel.RouteCount())
        return;
    // An end dropped on anything but an input removes the wire.
    if (hit.mKind != CTXsHit::kInput) {
        DeleteListRecord(set, this, kSetConnections, index);
        return;
    }
    const u32 destination = GetU32Field(hit.mRecord, kPartId);
    // Dropped back on its own input: the wire stays as it was and nothing is recorded.
    if (destination == GetU32Field(wire, kConnDstPart) &&
        hit.mIndex == GetU8Field(wire, kConnDstInput)) {
        mModel.ReloadWire(index);
        return;
    }
    // The offsets, source and output are read before the deletion, since the old connection is
    // then gone. The new one takes them over, and the group makes both edits a single undo step.
    i32 offsets[3];
    mModel.Route(index).GetOffsets(offsets);
    const u32 source = GetU32Field(wire, kConnSrcPart);
    const u32 output = GetU8Field(wire, kConnSrcOutput);
    CUndoGroup group(this);
    DeleteListRecord(set, this, kSetConnections, index);
    ConnectParts(set, this, source, output, destination, hit.mIndex, offsets);
}

// Works the rectangle out afresh from the hit, so it follows a part or wire that has moved. If the
// hit's record is no longer in the model, the result is empty.
CLRect CTXsView::HoverRect(const CTXsHit& hit) const
{
    if (IsPort(hit.mKind)) {
        const i32 index = mModel.PartIndex(hit.mRecord);
        if (index < 0 || u32(index) >= mModel.BoxCount())
            return {};
        const CPartBox& box = mModel.Box(u32(index));
        return hit.mKind == CTXsHit::kInput ? box.InputHighlight(hit.mIndex)
                                            : box.OutputHighlight(hit.mIndex);
    }
    if (hit.mKind == CTXsHit::kWireSegment) {
        const i32 index = mModel.WireIndex(hit.mRecord);
        if (index < 0 || u32(index) >= mModel.RouteCount())
            return {};
        return mModel.Route(u32(index)).SegmentRect(hit.mIndex);
    }
    return {};
}

void CTXsView::OnHover(const CLPoint& p)
{
    CTXsHit hit = mModel.HitTest(p);
    if (mModel.mDragState != CTXsViewModel::kNoDrag) {
        // While a wire is being drawn, just the kind of port that can finish it lights up. A moved
        // wire end needs its own test: that drag starts on an input and also ends on one, so the
        // start kind alone would ask for an output.
        const bool wantsInput = mModel.mDragState == CTXsViewModel::kMovingWireEnd ||
                                mModel.mWireStart.mKind == CTXsHit::kOutput;
        const u32 wanted = wantsInput ? CTXsHit::kInput : CTXsHit::kOutput;
        if (hit.mKind != wanted)
            hit = {};
    }
    if (hit == mHover)
        return;
    // The old highlight must be invalidated before mHover is replaced, or it would stay on screen.
    InvalidateDiagram(HoverRect(mHover));
    mHover = hit;
    InvalidateDiagram(HoverRect(mHover));
}

void CTXsView::DeleteSelection()
{
    CRecord* set = mModel.Set();
    u32 first = 0;
    // Tested before the undo group opens, so an empty selection starts no undo step.
    if (!FirstSelectedPart(set, &first))
        return;
    CUndoGroup group(this);
    // Runs from the end, so a deletion does not shift the indices still to be visited: with parts
    // 1 and 3 selected, 3 goes first and 1 keeps its index. The wire loop does the same.
    for (u32 i = GetListCount(set, kSetParts); i-- > 0;) {
        const CRecord* part = GetListItem(set, kSetParts, i);
        if (GetU8Field(part, kPartSelected) == 0)
            continue;
        const u32 id = GetU32Field(part, kPartId);
        // The wires of a part go before the part itself, so no connection is left naming a deleted
        // id. A wire between two selected parts goes with the first of them reached.
        for (u32 w = GetListCount(set, kSetConnections); w-- > 0;) {
            const CRecord* wire = GetListItem(set, kSetConnections, w);
            if (GetU32Field(wire, kConnSrcPart) == id || GetU32Field(wire, kConnDstPart) == id)
                DeleteListRecord(set, this, kSetConnections, w);
        }
        DeleteListRecord(set, this, kSetParts, i);
    }
}

// Paints from back to front: background, unselected boxes, selected boxes, wires, junctions, the
// wire being drawn, the hover highlight and the band. The background uses view coordinates; after
// the origin is moved, the rest is in diagram coordinates.
void CTXsView::Draw(LPort& port)
{
    LRectFill background;
    background.mRect = mRect;
    SetRGBColor(background.mColor, kBackgroundGrey, kBackgroundGrey, kBackgroundGrey, 0);
    background.Paint(port);

    // The two savers must live to the end of the method, as they put the port's clip and origin
    // back when they go out of scope.
    LPortClipSaver clip(port.IntersectClip(LRegion::FromRect(mRect)));
    const CLPoint origin = FromDiagram({0, 0});
    LPortOriginSaver moved(port.MoveOrigin(origin.mX, origin.mY));

    // What lies outside the area being painted is skipped; the picture stays the same.
    const CLRect area = LRegion::Bounds(port.Clip());
    CPartBoxTexts& texts = mModel.Texts();
    // Two passes over the boxes put selected parts on top of unselected ones where they overlap.
    for (int selected = 0; selected < 2; ++selected) {
        for (u32 i = 0; i < mModel.BoxCount(); ++i) {
            const CPartBox& box = mModel.Box(i);
            if (box.IsSelected() == (selected != 0) && box.Bounds().Intersects(area))
                box.Draw(port, texts);
        }
    }
    for (u32 i = 0; i < mModel.RouteCount(); ++i) {
        if (mModel.Route(i).Bounds().Intersects(area))
            mModel.Route(i).Draw(port);
    }

    // The squares are joined into one region and painted in a single call, so overlapping ones are
    // not painted twice.
    LRegionFill junctions;
    for (const CWireJunctions& entry : mModel.Junctions()) {
        for (const CLPoint& point : entry.mPoints) {
            const i32 left = point.mX - kJunctionInset;
            const i32 top = point.mY - kJunctionInset;
            LRegion::Union(junctions.mRegion,
                           LRegion::FromRect({left, top, left + kJunctionSize, top + kJunctionSize}));
        }
    }
    junctions.Paint(port);

    const CTXsHit& start = mModel.mWireStart;
    // Covers a new wire, which has no route in the model yet. A moved wire end needs nothing here,
    // as OnDrag changes its route and the loop above has painted it.
    if (mModel.mDragState == CTXsViewModel::kDrawingWire) {
        const i32 index = mModel.PartIndex(start.mRecord);
        if (index >= 0 && u32(index) < mModel.BoxCount()) {
            const CPartBox& box = mModel.Box(u32(index));
            WireRoute route;
            // The route always runs from output to input, so for a drawing begun at an input the
            // pointer is the start.
            if (start.mKind == CTXsHit::kOutput)
                route.SetEnds(box.OutputPoint(mModel.mStartPort), mModel.mDragPoint);
            else
                route.SetEnds(mModel.mDragPoint, box.InputPoint(mModel.mStartPort));
            route.MakeDefault();
            route.Draw(port);
        }
    }

    const CLRect hover = HoverRect(mHover);
    if (!hover.IsEmpty()) {
        LRectFill fill; // no colour: black
        fill.mRect = hover;
        fill.Paint(port);
    }
    if (!mBand.IsEmpty()) {
        LRectFill band;
        band.mRect = mBand;
        SetRGBColor(band.mColor, kBandGrey, kBandGrey, kBandGrey, 0);
        // Multiplying darkens what is below instead of hiding it: over the background, 229 * 192 /
        // 255 gives about 172.
        band.mMode = kBlendMultiply;
        band.Paint(port);
    }
}
