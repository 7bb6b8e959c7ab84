#pragma once

// Reading and writing the simulator's run-time state records: the pins of the IO units
// (PHYS, document/CPhysRecords.h) and the function-switch states (FNCS,
// document/CFncsRecords.h), and the MIDI channel of the device preferences (PRFS,
// document/CPrfsRecord.h).
//
// Nothing here adds IO units or function-switch rows: until a producer of pin states fills
// the trees, every read answers off and every write does nothing. Writes go without undo; as
// the fields are unnamed they mark nothing, but their notices reach the holder's listeners.
//
// Main thread only.

#include "document/Forward.h"
#include "foundation/LTypes.h"

// PRFS 'misc': the device's MIDI channel, 0 to 15.
inline constexpr char kPrfsMidiChannel[] = "midich";

// The digital input state of pin of IO unit unit != 0; false when the unit or pin does not
// exist.
bool GetPhysInPin(const CRecord* phys, u32 unit, u32 pin);
// Sets the digital output state of pin of IO unit unit; nothing when it does not exist.
void SetPhysOutPin(CRecord* phys, u32 unit, u32 pin, u8 state);

// Sets input index of the row of key (rows are kept sorted by key); nothing when no row has
// the key or the row has no such input.
void SetFnugInput(CRecord* fncs, u32 key, u32 index, u8 state);
// False (state untouched) when no row has the key; otherwise true with *state = output index
// != 0 (0 when the row has no such output).
bool GetFnugOutput(const CRecord* fncs, u32 key, u32 index, u8* state);

// "midich" read as an integer (0 when absent), masked to 0 to 15.
u8 GetPrfsMidiChannel(const CRecord* prfs);
// Sets "midich" to channel, without undo.
void SetPrfsMidiChannel(CRecord* prfs, u32 channel);
