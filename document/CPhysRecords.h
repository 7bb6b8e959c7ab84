#pragma once

// Physical state of the IO units, family YTVX, a run-time record that is never saved: every
// field is unnamed, so no change marks its holder.

#include "document/Forward.h"
#include "document/RecordFamilies.h"
#include "foundation/LTypes.h"

constexpr u32 kKindPHYS = FourCC("PHYS");
constexpr u32 kKindPHUN = FourCC("PHUN");

// Fields of PHYS.
enum CPhysField : u8 {
    kPhysScanCounter = 0,  // u32, default 1: pacing of the jack scan
    kPhysInputCounter = 1, // u32: new input values available
    kPhysUnits = 2,        // list of PHUN: one entry per IO unit
};

// Fields of PHUN.
enum CPhysUnitField : u8 {
    kPhysUnitDigitalIns = 0,  // u8 array: digital input states
    kPhysUnitAnalogFirst = 1, // float array (5 decimals), quiet: first value per analogue pin
    kPhysUnitAnalogSecond = 2, // float array (5 decimals), quiet: second value per pin
    kPhysUnitDigitalOuts = 3, // u8 array: digital output states
};

// A new PHYS with defaults, or null.
CRecord* NewPhysRecord();

void RegisterPhysRecordClasses();
