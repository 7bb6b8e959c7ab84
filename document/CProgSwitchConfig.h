#pragma once

// Program-change switches: the device changes programs from panel switches (a write switch, a
// manual switch, a row of bank switches and a row of program switches), each read from a
// digital input and lit through a digital output. A set keeps them as hidden function-switch
// parts ('FNS0') whose parameters hold a usage code "fnus" (the decimal text of the code's
// u32 value) and the assignments "di" and "do", and the set-wide named value "fnprog" (in the
// set's 'misc') whose nested list holds the counts "bnksws" and "prgsws". Without "fnprog"
// the function is off.
//
// CProgSwitchConfig reads that representation, is resized by the programmer dialog and writes
// it back, replacing every switch part.
//
// Main thread only.

#include "document/Forward.h"
#include "document/IoAssign.h"
#include "foundation/LArray.h"
#include "foundation/LTypes.h"

class LHandler;

// Usage codes.
constexpr u32 kFnusProgWrite = FourCC("PGWR");  // memo "PROG_WRITE"
constexpr u32 kFnusProgManual = FourCC("PGMN"); // memo "PROG_MANUAL"
constexpr u32 kFnusProgBank = FourCC("PGBK");   // memos "PROG_BANK0", "PROG_BANK1", ...
constexpr u32 kFnusProgProg = FourCC("PGPG");   // memos "PROG_PROG0", "PROG_PROG1", ...

// One switch: its input and its lamp.
struct CProgSwitch {
    IoAssign mDi;
    IoAssign mDo;
};
static_assert(sizeof(CProgSwitch) == 6, "a switch is two assignments");

struct CProgSwitchSettings {
    u8 mEnabled = 0;
    u8 mBanks = 0;
    u8 mProgs = 0;
};

// ---- Part queries --------------------------------------------------------------------------

// The part's usage code; 0 without parameters or "fnus".
u32 GetPartFnus(const CRecord* part);
// The first part of 'prts' with the code (a part without parameters has code 0), or null.
CRecord* FindPartByFnus(const CRecord* set, u32 code);
// The part's "di" / "do" assignment; kind 0 without parameters.
void GetPartDi(const CRecord* part, IoAssign* out);
void GetPartDo(const CRecord* part, IoAssign* out);
// The assignment of the first part with the code; all 0 when there is none.
void GetFnusPartDi(const CRecord* set, u32 code, IoAssign* out);
void GetFnusPartDo(const CRecord* set, u32 code, IoAssign* out);
// The switch's index among its kind: the parts before it in its list with its type and code.
u32 CountPrecedingSameFnus(const CRecord* part);
// Deletes every part with the code, last first; one undo group.
void DeletePartsByFnus(LHandler* context, CRecord* set, u32 code);
// Inserts a new function-switch part at index with the memo, the code and the switch's
// assignments (assign may be null: none). False when it could not be made or inserted.
bool AddProgSwitchPart(LHandler* context, CRecord* set, u32 index, u32 code, const char* memo,
                       const CProgSwitch* assign);

// ---- Configuration -------------------------------------------------------------------------

class CProgSwitchConfig {
public:
    CProgSwitchConfig() = default; // disabled, all assignments 0, no bank or program switches
    CProgSwitchConfig(const CProgSwitchConfig&) = delete;
    CProgSwitchConfig& operator=(const CProgSwitchConfig&) = delete;

    // With "fnprog": enabled, and the switches of the set's parts (FillSwitchList with the
    // stored counts). Without: disabled, nothing else changes.
    void Read(const CRecord* set);
    // Sets enabled; cuts each list or pads it with unassigned switches to its count.
    void Resize(bool enabled, u32 banks, u32 progs);
    // One undo group. Enabled: "fnprog" gets the counts, every switch part is deleted and the
    // new ones are inserted where the write switch was (or at the end): write, manual, the
    // banks, the programs. Disabled: "fnprog" and every switch part are removed.
    void Write(LHandler* context, CRecord* set) const;

    // Appends the switches of the parts with the code, in 'prts' order, until list holds
    // count, padding with unassigned switches when the parts run out. Nothing at all when no
    // part has the code.
    static void FillSwitchList(LArrayOf<CProgSwitch>* list, const CRecord* set, i32 count,
                               u32 code);

    u8 mEnabled = 0;
    CProgSwitch mWrite = {};
    CProgSwitch mManual = {};
    LArrayOf<CProgSwitch> mBanks;
    LArrayOf<CProgSwitch> mProgs;
};

// {1, "bnksws", "prgsws"} (missing counts 0, held to 0 to 255) with "fnprog", else {0, 4, 8}.
CProgSwitchSettings GetProgSwitchSettings(const CRecord* set);
// Read, Resize to the settings, Write.
void ApplyProgSwitchSettings(LHandler* context, CRecord* set, const CProgSwitchSettings& settings);
