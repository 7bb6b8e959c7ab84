#pragma once

// The module factory: builds the DSP module of one part record for a graph and configures it
// from the part's parameters and input values.
//
// Steps: the class of the part's type 'ptty' is created with its constructor defaults (an
// unknown type gives null and creates nothing); when the part's 'cnfg' holds a YUND PRMS
// parameter list, the type's parameters are read from it and handed to the module's setter
// (without one the module keeps its defaults); the constant of input i is set to the part's
// input value i for every i below both the number of 'invs' texts and the module's input
// count; last, the module's cost is set (PartCost).
//
// Main thread, during a graph build.

#include "foundation/LTypes.h"

class CDspModule;
class CSimGraph;
struct CRecord;

// The new module (owned by the caller; its owner is graph), or null for an unknown type or when
// memory ran out. part: a YTVX PART, normally an item of the set's part list.
CDspModule* CreateDspModule(CSimGraph* graph, const CRecord* part);

// The taper index of a POT0 "crv" text: "B" 0, "A15" 1, "A25" 2, "C15" 3, "C25" 4, any other
// text 0.
u32 PotTaperIndex(const char* crv);
