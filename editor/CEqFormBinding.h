#pragma once

// Parameter forms and records, bound by the controls' identifiers: a control's id names a
// parameter (a key path into nested parameter lists, "a.b[2]") or, for a record of another
// class, a field by its four-character code. Values travel as texts. Main thread only.

#include "foundation/LStr.h"

class CEqCtl;
class CEqForm;
class LHandler;
class LStrArray;
struct CRecord;

// A parameter list (YUND PRMS): each parameter, in order, sets the control whose id is its
// name. Any other record: each field whose code, as text, is a control's id sets it (strings
// as they are, floats with the field's decimals, u8 in decimal; other kinds are skipped).
// Controls without a value in the record keep theirs.
void FillFormFromRecord(CEqForm* form, const CRecord* record);

// Writes the control's value into record with undo through context: a parameter list gets
// the parameter named by the id (an empty value removes it), following a key path through
// nested lists (made when missing); another record the field whose
// code the id is (strings merging consecutive edits, floats and u8 read as numbers). False
// when there is no record, or it has no such field.
bool SetRecordFieldFromForm(LHandler* context, CEqCtl* control, CRecord* record);

// The keys of a path: the text split at ".", "[" and "]", empty pieces dropped.
void SplitKeyPath(const LStr& text, LStrArray& keys);

// Every control with an id shows the value its key path leads to through params and the
// lists nested in it; a control whose path leads nowhere shows its initial value (without
// writing it).
void FillFormFromParams(const CRecord* params, CEqForm* form);
