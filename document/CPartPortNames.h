#pragma once

// The names of a part's box in the diagram: its label and the names of its inputs and
// outputs, top to bottom, made by MakePartPortNames. The set view keeps the box's geometry
// alongside.

#include "foundation/LStr.h"
#include "foundation/LStrArray.h"
#include "foundation/LTypes.h"

struct CPartPortNames {
    u32 mHidden = 0;   // 1 for a part that has no box (a function switch)
    LStr mLabel;       // GetPartLabel
    LStrArray mInputs;
    LStrArray mOutputs;
    u8 mSelected = 0;  // copy of the part's selected byte
};
