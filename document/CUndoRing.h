#pragma once

// The ring of undo records in the queue's temporary file (CUndoQ.h): positions, the record
// format, and the checks that every record read back passes before anything acts on it.
//
// Records follow each other from position 0. A record starts only before the capacity: when
// the cursor has reached it, writing wraps to 0 (the wrap end remembers where the data ended)
// and the records that the new bytes reach are given up, oldest first. A record is never
// split, so the file may run past the capacity by one record. Between two wraps the data lies
// in [oldest, wrap end) and [0, end of newest); otherwise in [oldest, end of newest).
// Positions before the cursor can be undone, from the cursor to the end of the newest record
// redone.
//
// A record (all integers in machine byte order; the file never outlives the process):
//   header, kUndoHeaderSize bytes, at the offsets below: u32 total length (header, name,
//     payload, trailer); u32 replay function id (CUndoReplayTable.h); u32 context id (0 none,
//     else an entry of the ring's context table, which holds the context with its kind); u8
//     flag (the open flag when the record ended); u8 kind (CUndoRecordKind); u64 merge key
//     (0 none); the rest unused;
//   the action name: a zero byte, the bytes, a zero byte (empty inside another record);
//   the payload; for a group or a composite step, the records written inside it;
//   trailer: u32 total length again, so that the ring can be walked backwards.
// No address is stored: replay functions and contexts are looked up by id in tables kept in
// memory, and an id or length that does not check out makes the record unreadable, as does a
// context whose kind is not the one its replay function expects.
//
// The context table is bounded. When it is full, the entries that no record in the ring (and
// no record being written) names are freed; emptying the ring empties the table.
//
// Main thread only. The queue and its streams (CUndoStrm.h) change the state; other code only
// looks at it.

#include "document/CUndoReplayTable.h"
#include "document/Forward.h"
#include "foundation/LArray.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LByteStream;

// Records nest no deeper than this; a deeper record read back is refused.
constexpr u32 kUndoMaxNesting = 64;

constexpr u32 kUndoHeaderSize = 32;
constexpr u32 kUndoTrailerSize = 4;
// Header, an empty name and the trailer.
constexpr u32 kUndoMinRecord = kUndoHeaderSize + 2 + kUndoTrailerSize;

// Byte offsets in the header.
enum : u32 {
    kUndoAtLength = 0,   // u32
    kUndoAtReplay = 4,   // u32
    kUndoAtContext = 8,  // u32
    kUndoAtFlag = 12,    // u8
    kUndoAtKind = 13,    // u8
    kUndoAtMergeKey = 16 // u64
};

enum CUndoRecordKind : u8 {
    kUndoKindEdit = 0,  // one edit, replayed by its own function
    kUndoKindGroup = 1, // the records of one command, replayed by ReplayUndoGroup
    kUndoKindStep = 2,  // a composite step: one or two groups (CUndoStrm.h)
};

// One record as read back and checked.
struct CUndoRecordInfo {
    u64 mStart = 0;        // first byte of the header
    u64 mEnd = 0;          // after the trailer
    u64 mPayloadStart = 0; // after the name
    u64 mPayloadEnd = 0;   // before the trailer
    u64 mMergeKey = 0;
    u32 mReplayId = 0;
    u32 mContextId = 0;
    u8 mFlag = 0;
    u8 mKind = 0;
};

class CUndoRing {
public:
    // stream: the read-write file stream (not owned); capacity in bytes.
    CUndoRing(LByteStream* stream, u64 capacity);
    CUndoRing(const CUndoRing&) = delete;
    CUndoRing& operator=(const CUndoRing&) = delete;

    u64 Capacity() const { return mCapacity; }
    u64 Cursor() const { return mCursor; }
    u64 Oldest() const { return mOldest; }
    u64 EndOfNewest() const { return mEndOfNewest; }
    u64 WrapEnd() const { return mWrapEnd; }
    bool IsOpen() const { return mOpen != 0; }
    bool IsBusy() const { return mBusy != 0; }
    // Changes whenever a record ends, a replay runs or the ring is emptied.
    u32 Generation() const { return mGeneration; }
    // The file stream, for looking at the bytes (not owned).
    LByteStream* Stream() const { return mStream; }

    // The stream is there and has not failed.
    bool Usable() const;
    bool CanUndo() const { return Usable() && mCursor != mOldest; }
    bool CanRedo() const { return Usable() && mCursor != mEndOfNewest; }
    // The data lies in two runs: [oldest, wrap end) and [0, end of newest).
    bool Wrapped() const { return mOldest > 0 && mEndOfNewest < mOldest; }

    // The record that starts at start and ends at or before limit, checked: its lengths agree,
    // lie within [start, limit) and the file, and its name ends inside it. Ids are not checked
    // here (CUndoStrm::CheckRecord does).
    bool ReadRecordAt(u64 start, u64 limit, CUndoRecordInfo* info) const;
    // The record that ends at end and starts at or after floor, checked as above.
    bool ReadRecordBefore(u64 end, u64 floor, CUndoRecordInfo* info) const;
    // The top-level record before the cursor (undo) and at the cursor (redo), within the run
    // of data that holds the cursor.
    bool RecordBeforeCursor(CUndoRecordInfo* info) const;
    bool RecordAtCursor(CUndoRecordInfo* info) const;
    // The action name of a record read by the functions above.
    bool ReadName(const CUndoRecordInfo& info, LStr* name) const;

    // Contexts by id: 0 stands for null (of any kind); others are entries of a table kept
    // in memory, each a context with its kind (CUndoContextKind). False when the table is
    // full of contexts that records still name.
    bool ContextIdOf(void* context, u8 kind, u32* id);
    // False for an id that is not handed out and for a context of another kind.
    bool ContextAt(u32 id, u8 kind, void** context) const;
    // Entries of the table in use.
    u32 ContextCount() const;

    static constexpr u32 kContextLimit = 256;

private:
    friend class CUndoQ;
    friend class CUndoStrm;

    struct ContextEntry {
        void* mContext; // not owned; null: a free entry
        u8 mKind;
    };
    // A record being written, outermost first: where it starts, where its contents start,
    // its context id and its kind.
    struct OpenRecord {
        u64 mStart;
        u64 mPayloadStart;
        u32 mContextId;
        u8 mKind;
    };

    // Empties the ring; the wrap end is left.
    void Reset();
    // Starts writing over from 0 (cursor at or past the capacity, outside any record).
    void Wrap();
    // The write position (the stream's own position moves with every read).
    u64 Position() const { return mHead; }
    void SeekTo(u64 position) const;
    // count bytes at position into bytes (null: only checks they are there).
    bool ReadAt(u64 position, void* bytes, u32 count) const;
    // Writes at the write position and advances it, first giving up every oldest record the
    // bytes reach.
    void WriteData(const void* bytes, u32 count);
    // Writes over bytes of a record being ended; gives up nothing.
    void Overwrite(u64 position, const void* bytes, u32 count);

    // The streams report the records they write, so that the table knows which ids they use.
    void RecordOpened(const OpenRecord& record);
    void RecordClosed(u64 start);
    // Frees the entries of the table that no record names; false when none could be freed
    // (or the ring could not be read through, when nothing is freed).
    bool FreeUnusedContexts();
    // Marks the ids named by the records that fill [from, to) exactly and by the records
    // inside them; by the open record level and what it holds so far.
    bool MarkRun(u64 from, u64 to, u8* used) const;
    bool MarkRecord(const CUndoRecordInfo& info, u8* used, u32 depth) const;
    bool MarkOpen(u32 level, u8* used) const;
    bool MarkId(u32 id, u8* used) const;

    LByteStream* mStream; // not owned
    u64 mCapacity;
    u64 mCursor = 0;
    u64 mOldest = 0;
    u64 mEndOfNewest = 0;
    u64 mWrapEnd = 0;
    u64 mHead = 0; // where the next bytes of the open record go
    u8 mOpen = 0; // forbids merging; the flag of each record that ends
    u8 mBusy = 0; // a stream is attached, or a replay runs
    u8 mOpenFailed = 0; // an open record could not be listed: nothing is freed until they end
    u32 mGeneration = 0;
    LArrayOf<ContextEntry> mContexts; // id - 1 -> context and kind
    LArrayOf<OpenRecord> mOpenRecords;
};
