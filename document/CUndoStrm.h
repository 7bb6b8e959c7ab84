#pragma once

// The stream through which editing code writes one undo record, and through which the queue
// replays one. Editing code makes a CUndoStrm as a local object, begins a record with the undo
// context of the edit, makes its edits, and lets the object go: its destructor ends the
// record. A stream begun with BeginGroup holds the records of every edit made while it is
// open, so that one command undoes as one step; declare it before the edits it encloses.
//
//   CUndoStrm group;
//   group.BeginGroup(context, LStr("Paste"));
//   InsertListRecord(set, context, kSetParts, index, part); // written inside the group
//   ...                                                     // group ends with the scope
//
// A composite step (change state kUndoComposite, for edits made of several record edits that
// repeat as one, such as an assignment) holds the records of its first edit in one group and,
// when later steps merge into it, those of the latest one in a second group. Each composite
// operation gives its own replay function, which calls ReplayUndoStep; steps merge only when
// the context, the replay function and the merge key (UndoMergeKey: the record and the key
// the step concerns) are all the same.
//
// The stream finds the queue by sending "CUndoStrm_Find" along the context's handler chain.
// With a null context, with nobody answering or while the queue replays, the stream is not
// attached and every write does nothing; the edits happen all the same.
//
// Main thread only.

#include "document/CUndoFind.h"
#include "document/CUndoRing.h"
#include "document/CUndoService.h"
#include "document/Forward.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LHandler;

class CUndoStrm : public CUndoFind, public CUndoWriter, public CUndoReader {
public:
    CUndoStrm();
    // Ends the record (End).
    ~CUndoStrm() override;

    // ---- Writing (editing code) ----

    // Begins one record of an edit. holder: the record's context, passed back to replay
    // (null allowed). change: kUndoChanged, kUndoUnchanged (nothing is recorded unless inside
    // another record) or kUndoComposite (a composite step, see above). mode: kUndoStructural,
    // kUndoNewRecord or kUndoMerge (merge into the newest record when it has the same holder,
    // replay function and merge key and nothing forbids it). A stream that is already writing
    // ends its record first.
    void BeginEdit(LHandler* context, void* holder, CUndoReplay replay, const LStr& name,
                   u8 change, u8 mode, u64 mergeKey = 0);
    // Begins a group record named for the menu (the name is kept only outside any other
    // record).
    void BeginGroup(LHandler* context, const LStr& name);
    // Empties the queue's ring when the queue answers and no record is open (after a document
    // was opened). The stream is left unattached.
    void ResetQueue(LHandler* context);
    // Ends the record: trailer, header, and the ring's newest record and cursor. Then ends the
    // outer record of a composite step. Nothing when not writing.
    void End() override;

    bool IsAttached() const { return mRing != nullptr; }

    void Write(const void* bytes, u32 count) override;
    // While skipping a reopened record these step over what the record holds.
    void WriteString(const LStr& text) override;
    void WriteArray(u8 arrayType, const void* elements, u32 count) override;
    void EndSkip() override { mSkip = 0; }

    // ---- Reading (replay functions) ----

    bool Backwards() const override { return mBackwards != 0; }
    // Reads within the payload of the record being replayed; false at its bounds.
    bool Read(void* bytes, u32 count) override;
    // The records inside a group or composite step being replayed, oldest first (0 for an
    // edit), and the replay of one of them.
    u32 NestedCount() const override { return mNestedRecords.Count(); }
    void ReplayNested(u32 index, u8 redo) override;

    // ---- The queue's side ----

    // Attaches the stream to ring (marks the ring busy; inner when it was busy already).
    void Attach(CUndoRing* ring);
    // BeginGroup and the composite form of BeginEdit on a ring already found.
    void StartGroup(CUndoRing* ring, const LStr& name);
    void StartStep(CUndoRing* ring, void* holder, CUndoReplay replay, const LStr& name, u8 mode,
                   u64 mergeKey);
    // Starts the record once attached, as BeginEdit describes; kind is a CUndoRecordKind.
    // False when nothing is to be written (the stream is then detached).
    // contextKind: what holder is (CUndoContextKind), as replay reads it.
    bool StartRecord(void* holder, CUndoReplay replay, const LStr& name, u8 change, u8 mode,
                     u64 mergeKey, u8 kind, u8 contextKind);
    bool IsWriting() const { return mWriting != 0; }
    // Checks a record read back and every record inside it: known replay function and context
    // ids, a context of the kind the replay function reads, a record kind that fits the
    // replay function, inner records that fill the payload exactly.
    // A record that fails is never replayed.
    static bool CheckRecord(CUndoRing* ring, const CUndoRecordInfo& info, u32 depth);
    // Calls the record's replay function with a stream over its payload (backwards for undo).
    static void Replay(CUndoRing* ring, const CUndoRecordInfo& info, bool redo, u32 depth);
    // The record being replayed.
    const CUndoRecordInfo& Record() const { return mRecord; }

private:
    // Sends "CUndoStrm_Find" along context's chain; true when attached.
    bool FindAndAttach(LHandler* context);
    void Detach();
    // Leaves a reopened record as it was (its stored payload does not match the edit's).
    void AbandonMerge();
    // While skipping: steps the position to to, within the reopened record.
    bool SkipTo(u64 to);
    bool SkipString();

    CUndoRing* mRing = nullptr;    // not owned; null: not attached
    CUndoStrm* mNested = nullptr;  // owned: the outer record of a composite step
    CUndoRecordInfo mRecord;       // when replaying
    LArrayOf<CUndoRecordInfo> mNestedRecords; // when replaying a group or step
    u64 mStart = 0;                // writing: the record's first byte
    u64 mSkipLimit = 0;            // skipping: the end of the reopened record's payload
    u64 mPosition = 0;             // reading: the next byte (forwards) or the last read
    u64 mMergeKey = 0;
    u32 mReplayId = 0;
    u32 mContextId = 0;
    u32 mDepth = 0;                // reading: nesting of the record being replayed
    u8 mKind = 0;
    u8 mSkip = 0;     // writes only advance (rewriting a reopened record)
    u8 mReopened = 0; // the record was reopened by a merge
    u8 mListed = 0;   // the ring lists the record as open (CUndoRing::RecordOpened)
    u8 mWriting = 0;
    u8 mReading = 0;
    u8 mBackwards = 0;
    u8 mInner = 0;    // the ring was busy when this stream attached
};

// Replays a group record: redo replays its records in order, undo in reverse order.
void ReplayUndoGroup(void* context, CUndoReader* reader, u8 redo);
// Replays a composite step (for the replay functions of composite operations): redo applies
// its first group and then its latest, undo undoes the latest and then the first, so that
// redo retraces undo.
void ReplayUndoStep(void* context, CUndoReader* reader, u8 redo);

// The merge key of a composite step about one key of one record; never 0.
u64 UndoMergeKey(const void* record, const LStr& key);
