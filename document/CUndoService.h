#pragma once

// The undo queue as the record model sees it. The record model finds a CUndoService from an
// undo context (FindUndoService, CUndoFind.h), opens one record per edit with BeginEdit,
// writes the payload through the returned CUndoWriter and ends it; later the queue replays the
// record by calling its replay function with a CUndoReader over the payload. The record model
// owns the payload formats and the replay functions; the queue owns the records' framing, the
// ring, merging, grouping and the menu texts.
//
// Main thread only.

#include "document/Forward.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

#include <cstdint>

class LHandler;

// Replays one record: undo (redo == 0) reads the payload backwards and restores, redo (1)
// reads it forwards and repeats. context is the record's context: for the record model's
// records the holder (CRecordRoot) of the edited tree.
using CUndoReplay = void (*)(void* context, CUndoReader* reader, u8 redo);

enum CUndoChangeState : u8 {
    kUndoChanged = 0,
    kUndoUnchanged = 1, // the edit stores the current value again
    kUndoComposite = 2, // used by the queue's own composite steps, never by the record model
};

enum CUndoMode : u8 {
    kUndoStructural = 0, // list, sub-record and array-item insertions, removals and moves
    kUndoNewRecord = 1,  // a value edit that starts a record of its own
    kUndoMerge = 2,      // a value edit that may merge into the newest record
};

// One undo record being written: the service hands it out for one edit, the record model
// writes the payload and calls End exactly once, then forgets the writer.
class CUndoWriter {
public:
    // Raw bytes in machine order. While the writer skips (a reopened record, see
    // CUndoService::BeginEdit) only the position advances.
    virtual void Write(const void* bytes, u32 count) = 0;
    // A string: a zero byte, the bytes, a zero byte. While skipping, an override must step
    // over the string stored in the record (its length may differ from this one); this
    // default is right only while not skipping.
    virtual void WriteString(const LStr& text);
    // An array snapshot: u32 count, the elements (i32, u32 and float as 4 bytes, u8 as 1 byte,
    // strings as WriteString; elements point to LStr holders for strings), u32 count. The
    // same rule as WriteString holds while skipping.
    virtual void WriteArray(u8 arrayType, const void* elements, u32 count);
    // Called just before the new value of a value edit is written: later writes overwrite.
    // Nothing when the writer is not skipping.
    virtual void EndSkip() = 0;
    // Finishes the record; the writer is not used again.
    virtual void End() = 0;

    // There is deliberately no pointer writer: records name classes by (family, kind) and
    // replay functions and contexts by small ids, so nothing read back is ever used as an
    // address.
    void WriteU8(u8 value) { Write(&value, 1); }
    void WriteU32(u32 value) { Write(&value, 4); }
    void WriteU64(u64 value) { Write(&value, 8); }

protected:
    ~CUndoWriter() = default;
};

// The payload of one record during a replay, read in the replay's direction: forwards from
// the payload's start for redo, backwards from its end for undo. A backward read steps back
// over the item's size and reads it there, so a value reads the same both ways and a sequence
// of items comes out in reverse order.
class CUndoReader {
public:
    virtual bool Backwards() const = 0;
    // False (bytes zeroed) when fewer than count bytes are left; null bytes skips.
    virtual bool Read(void* bytes, u32 count) = 0;
    // A string written by WriteString. The default reads it a byte at a time.
    virtual bool ReadString(LStr* text);

    bool ReadU8(u8* value) { return Read(value, 1); }
    bool ReadU32(u32* value) { return Read(value, 4); }
    bool ReadU64(u64* value) { return Read(value, 8); }

    // The records nested in the payload of a composite step (CUndoService::BeginComposite),
    // oldest first; 0 for every other record (the default).
    virtual u32 NestedCount() const;
    // Replays nested record index: undo (redo == 0) or redo (1). Nothing when index is out of
    // range (the default).
    virtual void ReplayNested(u32 index, u8 redo);

protected:
    ~CUndoReader() = default;
};

class CUndoService {
public:
    // Opens the undo record of one edit of holder's tree, to be replayed by replay.
    // change: kUndoChanged, or kUndoUnchanged for a value set to its current value (records
    // nothing on its own, but inside an enclosing record the payload is still written).
    // mode: kUndoStructural, kUndoNewRecord or kUndoMerge. For kUndoMerge the service may
    // reopen its newest record when that has the same holder and replay function: the writer
    // then skips until EndSkip, so that the record keeps its first old value and takes the
    // latest new one. Returns the writer, or null when nothing is to be written.
    virtual CUndoWriter* BeginEdit(CRecordRoot* holder, CUndoReplay replay, u8 change,
                                   u8 mode) = 0;
    // Attaches a stream of the editing code (groups, composite steps; CUndoStrm.h) that found
    // this service. A service without a ring of its own leaves the stream unattached, so that
    // it records nothing.
    virtual void AttachStream(CUndoStrm* stream);

    // Groups: every record begun between BeginGroup and its EndGroup is kept inside one group
    // record, undone newest first and redone oldest first as one step. Groups nest (an inner
    // group is one record of the outer one; only the outermost keeps its action name). Inside
    // a group no record merges, and an unchanged value edit still writes its payload. The
    // defaults keep no groups: the records stay separate steps. Callers use CUndoGroup.
    virtual void BeginGroup(const LStr& actionName);
    virtual void EndGroup();
    // A composite step: a group record that carries the caller's context and replay function,
    // so that a repeated step can merge into it. The caller asks for kUndoMerge only when the
    // step repeats the one before it on the same target; the service then may reopen its
    // newest record when that is a composite with the same context and replay function, no
    // record was written and nothing was undone or redone since: the reopened record keeps
    // its first nested group and replaces any later one by this step's group. Otherwise (or
    // with kUndoNewRecord) a new composite record starts. Its replay function replays the
    // nested groups through CUndoReader::ReplayNested. The defaults make a plain group.
    // Callers use CUndoCompositeStep.
    virtual void BeginComposite(LHandler* context, CUndoReplay replay, const LStr& actionName,
                                u8 mode);
    virtual void EndComposite();

protected:
    ~CUndoService() = default;
};
