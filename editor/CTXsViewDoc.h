#pragma once

// What the set view needs of the set document that owns it, and nothing more: the holder of
// the document's record tree, whose root (YTXS DSGN) holds the set (YTVX TVXS) as sub-record 0
// and whose change notices the view follows. Undo needs no member here: the view is the undo
// context of its edits and reaches the document's undo queue along its handler chain (through
// its container frame), where the document answers "CUndoStrm_Find".
//
// Main thread only.

class CRecordRoot;

class CTXsViewDoc {
public:
    virtual ~CTXsViewDoc() = default;

    // The holder; it outlives every view made on it.
    virtual CRecordRoot& RecordHolder() = 0;
};
