#pragma once

// The set, family YTVX: the set record (TVXS) with its configuration, parts, connections,
// IO units and switch groups.

#include "document/RecordFamilies.h"
#include "foundation/LTypes.h"

constexpr u32 kKindTVXS = FourCC("TVXS");
constexpr u32 kKindCNFG = FourCC("CNFG");
constexpr u32 kKindPART = FourCC("PART");
constexpr u32 kKindCONN = FourCC("CONN");
constexpr u32 kKindIOUN = FourCC("IOUN");
constexpr u32 kKindSWGP = FourCC("SWGP");

// Fields of TVXS.
enum CSetField : u8 {
    kSetConfig = 0,       // 'cnfg' CNFG
    kSetParts = 1,        // 'prts' list of PART
    kSetConnections = 2,  // 'cons' list of CONN (wires)
    kSetIoUnits = 3,      // 'ious' list of IOUN
    kSetSwitchGroups = 4, // 'swgs' list of SWGP
    kSetMisc = 5,         // 'misc' YUND/PRMS: set-wide named values
};

// Fields of CNFG.
enum CConfigField : u8 {
    kConfigGraphs = 0, // 'crds' u8, default 2: simulator graphs, 1 or 2 (voices = 4 x crds)
    kConfigPtrx = 1,   // 'ptrx' u8: configuration value 0 to 10
};

// Fields of PART.
enum CPartField : u8 {
    kPartId = 0,       // 'ptid' u32: unique in the set
    kPartType = 1,     // 'ptty' u32: part type code such as 'VCO0'
    kPartMemo = 2,     // 'memo' string
    kPartPosition = 3, // 'ptps' i32 array: x, y
    kPartInputs = 4,   // 'invs' string array: one value text per input
    kPartParams = 5,   // 'cnfg' optional sub-record of any class: a YUND/PRMS
    kPartSelected = 6, // unnamed u8: editing state
    kPartNumber = 7,   // unnamed u32: number among parts of the same type (0 when alone)
};

// Fields of CONN.
enum CConnField : u8 {
    kConnSrcPart = 0,   // 'srcp' u32: source part id
    kConnDstPart = 1,   // 'dstp' u32: destination part id
    kConnSrcOutput = 2, // 'srco' u8: source output index
    kConnDstInput = 3,  // 'dsti' u8: destination input index
    kConnRoute = 4,     // 'scps' i32 array: three wire-route offsets
};

// Fields of IOUN.
enum CIoUnitField : u8 {
    kIoUnitDigitalIns = 0,  // 'nmdi' u32
    kIoUnitAnalogIns = 1,   // 'nmai' u32
    kIoUnitDigitalOuts = 2, // 'nmdo' u32
};

// Fields of SWGP.
enum CSwitchGroupField : u8 {
    kSwitchGroupMemo = 0,      // 'memo' string
    kSwitchGroupExclusive = 1, // 'amlt' u8: members exclusive
    kSwitchGroupAllOff = 2,    // 'aoff' u8: all members may be off
    kSwitchGroupParts = 3,     // 'pids' u32 array: member part ids
};

void RegisterSetRecordClasses();
