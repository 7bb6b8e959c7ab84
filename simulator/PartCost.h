#pragma once

// The processing cost of a part's module, in the units that the engine's load figure shows as
// percent of the audio thread's time. Computing types have a fixed cost, ADD0 and MIX0 one per
// input or input pair, POT0 only while it glides; every other type (the modules that only
// route or listen) costs nothing.

#include "foundation/LTypes.h"

struct CRecord;

// The cost of part (a YTVX PART); its "ins", "intp" and "div" parameters are read as the
// factory reads them (defaults without a parameter list).
f32 PartCost(const CRecord* part);
