#pragma once

// The diagram of one set as the set view shows it: a measured box per part (same order as the
// set's 'prts'), a route per wire (same order as 'cons') and the junction points where wires
// leaving one output part from each other, plus the state of a wire being drawn.
//
// The model follows the records only: OnRecordChange is fed every change notice of the set's
// record tree and updates the boxes, routes and junctions that the change touches, so that
// the model always equals one loaded afresh from the records (Load). The one exception is a
// drag in progress, during which the view moves boxes and routes here before it writes them.
//
// Boxes stand at their part's position with y snapped to the grid (the port row height).
// Main thread only.

#include "document/Forward.h"
#include "editor/CPartBox.h"
#include "editor/CPartBoxTexts.h"
#include "editor/WireRoute.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"

#include <memory>
#include <vector>

struct CRecordChange;

// What a diagram point hits.
struct CTXsHit {
    enum Kind : u32 { kNothing = 0, kPartBody = 1, kInput = 2, kOutput = 3, kWireSegment = 4 };

    u32 mKind = kNothing;
    CRecord* mRecord = nullptr; // the part (kinds 1-3) or the wire (kind 4); not owned
    u32 mIndex = 0;             // the port (kinds 2, 3) or the segment 0-4 (kind 4)

    bool operator==(const CTXsHit&) const = default;
};

// The points where wires that leave one output part from each other.
struct CWireJunctions {
    u32 mSourcePart = 0;
    u32 mSourceOutput = 0;
    std::vector<CLPoint> mPoints;
};

// The rounding of a coordinate to the grid: the nearest multiple of grid, a half step away
// from zero; unchanged when grid is below 2.
i32 SnapToGrid(i32 value, i32 grid);

class CTXsViewModel {
public:
    enum DragState : u8 { kNoDrag = 0, kDrawingWire = 1, kMovingWireEnd = 2 };

    CTXsViewModel() = default;
    CTXsViewModel(const CTXsViewModel&) = delete;
    CTXsViewModel& operator=(const CTXsViewModel&) = delete;

    // Everything again from set (YTVX TVXS, not owned; null empties the model): the grid from
    // the port text box, a box per part, a route per wire with its offsets, the junctions.
    void Load(CRecord* set);
    // Brings the model up to date with one change notice; true when the picture changed.
    bool OnRecordChange(const CRecordChange& change);

    // Wires first (the nearest draggable segment, ties to the earlier wire), then the boxes
    // from the last drawn to the first: once an unselected box is hit only selected boxes (drawn
    // above) are still tried, and a selected one ends the search. A box is tried input column,
    // output column, body.
    CTXsHit HitTest(const CLPoint& p) const;

    // The union of every box's bounds and every route's; all zero when empty.
    CLRect Extent() const;

    CRecord* Set() const { return mSet; }
    CPartBoxTexts& Texts() { return mTexts; }
    i32 Grid() const { return mGrid; }
    i32 Snap(i32 value) const { return SnapToGrid(value, mGrid); }

    u32 BoxCount() const { return u32(mBoxes.size()); }
    CPartBox& Box(u32 index) { return *mBoxes[index]; }
    const CPartBox& Box(u32 index) const { return *mBoxes[index]; }
    u32 RouteCount() const { return u32(mRoutes.size()); }
    WireRoute& Route(u32 index) { return mRoutes[index]; }
    const WireRoute& Route(u32 index) const { return mRoutes[index]; }
    const std::vector<CWireJunctions>& Junctions() const { return mJunctions; }

    // Index of the part or wire record in its list, or -1 when the set no longer holds it
    // (compares pointers only, so a deleted record is never read).
    i32 PartIndex(const CRecord* part) const;
    i32 WireIndex(const CRecord* wire) const;
    // The box of the part with the id, or null.
    CPartBox* BoxOfPart(u32 partId);

    // The wire's ends at its parts' current port points; false (nothing changed) when a part
    // is missing.
    bool PlaceWireEnds(u32 wire);
    // The junctions of the output (part id, output) from the routes that leave it now.
    void UpdateJunctions(u32 sourcePart, u32 sourceOutput);
    // UpdateJunctions for the source of the wire at index.
    void UpdateJunctionsOf(u32 wire);
    // A box, or a route, back where the records put it (after a drag that wrote nothing).
    void ReloadPart(u32 index);
    void ReloadWire(u32 index);

    // The wire being drawn or whose end moves.
    u8 mDragState = kNoDrag;
    u32 mDraggedWire = 0;     // index in 'cons' (state 2)
    CTXsHit mWireStart;       // the port where the drawing started
    u32 mStartPort = 0;
    CLPoint mDragPoint;

private:
    void MakeBox(u32 index);
    void MeasureBox(u32 index);
    void MakeRoute(u32 index);
    // Ends and offsets of every wire at the part, then their junctions.
    void RefreshWiresOf(const CRecord* part);
    bool OnPartChange(const CRecordChange& change);
    bool OnSetChange(const CRecordChange& change);

    CPartBoxTexts mTexts;
    CRecord* mSet = nullptr; // not owned
    std::vector<std::unique_ptr<CPartBox>> mBoxes;
    std::vector<WireRoute> mRoutes;
    std::vector<CWireJunctions> mJunctions;
    i32 mGrid = 0;
};
