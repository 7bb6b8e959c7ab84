#pragma once

// The box of one part in the diagram: the part's names (label, input and output names,
// selection, and whether it has a box at all; document/CPartPortNames.h) and where the box
// stands, measured with the shared text boxes (editor/CPartBoxTexts.h):
//
//   +-------------+      the label on the first line, then one row per port: input names
//   | LABEL       |      on the left, output names on the right; every port has an 8-pixel
// --| in     out  |--    stub outside the box, and its port point, where a wire meets it,
// --| in2         |      lies at the stub's outer end, half a row below the row's top
//   +-------------+
//
// A hidden box (a function switch) is never measured, drawn or hit. Coordinates are diagram
// coordinates and wrap in 32 bits instead of overflowing. Main thread only.

#include "document/CPartPortNames.h"
#include "document/Forward.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"

#include <memory>

class CPartBoxTexts;
class LPort;

// The length of a port's stub, and how far its highlight reaches above and below its row.
constexpr i32 kPortStub = 8;
constexpr i32 kPortHighlightAbove = 4;
constexpr i32 kPortHighlightBelow = 5;

struct CPartBox {
    explicit CPartBox(std::unique_ptr<CPartPortNames> names) : mNames(std::move(names)) {}

    // A new box of the part's names (not measured), owned by the caller; null when out of
    // memory.
    static CPartBox* Make(const CRecord* part);
    // The part's names again (its label or inputs changed); false when out of memory, the
    // old names kept. The box is measured again by its owner.
    bool ResetNames(const CRecord* part);

    bool IsHidden() const { return mNames->mHidden != 0; }
    bool IsSelected() const { return mNames->mSelected != 0; }
    u32 InputCount() const { return mNames->mInputs.Count(); }
    u32 OutputCount() const { return mNames->mOutputs.Count(); }

    // The box with its top-left corner at (left, top): wide enough for the label and for the
    // longest input and output names side by side with two characters between them, 2
    // pixels of margin at either side; high enough for the label and the longer port column.
    // Nothing for a hidden box.
    void Measure(CPartBoxTexts& texts, i32 left, i32 top);

    // Port points of input or output index (from 0), where wires start and end.
    CLPoint InputPoint(u32 index) const;
    CLPoint OutputPoint(u32 index) const;
    // The columns of the port stubs beside the box, one row per port.
    CLRect InputColumn() const;
    CLRect OutputColumn() const;
    // The strip around a port's stub that shows it under the mouse.
    CLRect InputHighlight(u32 index) const;
    CLRect OutputHighlight(u32 index) const;
    // The box with its stubs; empty for a hidden box.
    CLRect Bounds() const;

    // Border, fill (the selection colour when selected), label, port names and stubs, in the
    // port's current coordinates. Nothing for a hidden box.
    void Draw(LPort& port, CPartBoxTexts& texts) const;

    std::unique_ptr<CPartPortNames> mNames; // never null
    CLRect mRect;
    i32 mLabelHeight = 0;
    i32 mRowHeight = 0;
    CLPoint mDragOrigin; // top-left corner when a drag began
    CLPoint mPosition;   // top-left corner during a drag
};
