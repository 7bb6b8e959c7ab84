#pragma once

// The binding of record trees to the preference store: every named field of a record is one
// key of a property-tree node (foundation/LPropNode.h), the field code as text with its
// trailing blanks cut (the PRAM name field 'i   ' is "i"), so one pair of operations serves
// every record class.
//
//   field kind            stored as
//   i32, u32, u8          text: the value in decimal and a blank ("1 ")
//   float                 text: FormatFloat with the field's decimals
//   string                text
//   i32 or u32 array      text: each value in decimal and a blank ("3 -4 "; "" when empty)
//   u8 array              bytes
//   float array           text: each value as printf's "%-g" writes it and a blank ("0.5 2 ")
//   string array          child {"s0": text, "s1": text, ...}
//   sub-record            child holding the sub-record's fields (nothing when there is none)
//   record list           child {"a0": {fields of item 0}, "a1": ...} ({} for a null item)
//
// Unnamed fields (editing and run-time state) are never stored.
//
// Main thread only.

#include "document/Forward.h"

class LPropNode;

// Writes every named field of record into node; nothing for a null record. A string array or
// a list replaces its whole child, so no item of an earlier, longer list stays behind; a
// sub-record's child is filled in place.
void ExportRecordToPrefs(LPropNode& node, const CRecord* record);
// The same as ExportRecordToPrefs.
void SaveRecordToPrefs(LPropNode& node, const CRecord* record);

// Reads the named fields of record from node, without undo. A missing key keeps the field's
// value (a string array becomes empty); a key that holds something the field cannot take
// keeps it too. A present sub-record child is read into the sub-record (made of the field's
// declared class when there is none); a present list child replaces every item by records
// of the declared class read from "a0", "a1", ... up to the first missing index. Children are
// only looked up, never made, whatever the store's mode.
void ImportRecordFromPrefs(LPropNode& node, CRecord* record);
// ResetRecord (the defaults), then ImportRecordFromPrefs.
void LoadRecordFromPrefs(LPropNode& node, CRecord* record);
