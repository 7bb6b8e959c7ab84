#pragma once

// Reads record chunks (RecordChunkWriter.h has the layout) into record trees. Fields are
// matched by code, so files with fewer, more or unknown fields load: unknown chunks (in a
// record, among the items of a list, before the record of a sub-record), unknown field codes,
// chunks of the wrong kind for their field and records of another class than a fixed-class
// field declares are skipped, and every saved field the file does not hold is reset to its
// default. Records already in the tree are reused whenever the file holds a record of
// the same class at the same place; every value set, record replaced, inserted or removed
// produces the change notices of the record model (no undo), so the holder ends up modified.
//
// The reader tells a complete read from a damaged one: a chunk cut short by the end of the
// data, a child whose length claims more than its parent holds, a value cut in the middle,
// records nested deeper than kRecordMaxDepth, memory exhaustion or a stream error. What was
// read stays in the tree either way; a damaged read must not be taken for the whole file.
// Records nested deeper than kRecordMaxDepth (CRecord.h; the top record read is level 1) are
// not read, which also bounds the reader's recursion on data from outside, and records that
// would make the tree they are read into deeper than that are not taken either.
//
// Main thread only (it edits record trees).

#include "document/CRecord.h"
#include "document/Forward.h"
#include "foundation/Forward.h"
#include "foundation/LTypes.h"

// Chooses the class of a sub-record or list item the reader must create; parent is null (and
// field kNoField) for a record read on its own. CRecordRoot::ClassFor is the usual one.
using CRecordClassChooser = const CRecordClass* (*)(const void* context, u32 family, u32 kind,
                                                    const CRecord* parent, u8 field);

// The result of reading a whole record chunk.
enum CRecordReadResult : u8 {
    kRecordReadComplete = 0, // every chunk read as far as its own data goes
    kRecordReadRefused = 1,  // the top chunk is not of the expected class; nothing touched
    kRecordReadDamaged = 2,  // truncated or inconsistent data, or a stream error
};

// Results of CRecordReader::ReadSubRecordChunk.
enum CSubRecordReadResult : u8 {
    kSubRecordRead = 0,      // read into the field (or the field set to null)
    kSubRecordUnchanged = 1, // the field keeps its record
    kSubRecordFatal = 2,     // construction or body read failed: the whole read stops
};

// Opens the top chunk at the stream's position and reads it into the holder's root when its
// tag is the root's family and its first u32 the root's kind; the root is reset first and the
// holder's ClassFor chooses the classes. Refused (tree untouched) for another class or a
// stream too short for the header. Opening documents and the device preferences.
CRecordReadResult ReadRecordRoot(LByteStream& stream, CRecordRoot& holder);
// The same test against record; reset first when reset is true; classes from the registry.
// Records read back from a device.
CRecordReadResult ReadRecordInto(LByteStream& stream, CRecord* record, bool reset);

// The reading state of one read: the stream, the class chooser, the nesting depth and whether
// damage was seen. The field readers are public for readers of other containers (record
// buffers); documents and device files go through the two functions above.
class CRecordReader {
public:
    // stream not owned; chooser null means the registry (FindRecordClass).
    CRecordReader(LByteStream& stream, CRecordClassChooser chooser, const void* context);
    CRecordReader(const CRecordReader&) = delete;
    CRecordReader& operator=(const CRecordReader&) = delete;

    // A new detached record of the chunk's family and kind (already read from the chunk),
    // class from the chooser (no parent) or the registry; null when there is no class,
    // construction fails or the body read fails.
    CRecord* ReadNewRecord(LChunkReader& chunk, u32 kind);
    // The field chunks of an opened record chunk, after its kind, into record; then every
    // named field the chunk did not hold is reset, from the last to the first. False when
    // building records failed (the read stops; what was read stays).
    bool ReadRecordBody(LChunkReader& chunk, CRecord* record);
    // A 'UDUD' chunk after its code into the sub-record field: a record of the same class is
    // reused (reset first when reset is true), a fixed-class field keeps its record when the
    // chunk is of another class, otherwise a new record (or null, for an optional field whose
    // class is unknown) takes the field's place.
    CSubRecordReadResult ReadSubRecordChunk(LChunkReader& chunk, CRecord* record, u8 field,
                                            bool reset);
    // A 'UDAR' chunk after its code into the list field, item by item: an item of the same
    // class at the same index is reused, others are replaced by new records (null for an
    // unknown class in an optional list), items beyond the chunk's are deleted. A fixed-class
    // list skips items of other classes; only a null record, given a chooser, becomes a new
    // record of the declared class. False when building records failed.
    bool ReadRecordListChunk(LChunkReader& chunk, CRecord* record, u8 field);

    // The chooser's class, or the registry's when there is no chooser.
    const CRecordClass* ClassFor(u32 family, u32 kind, const CRecord* parent, u8 field) const;

    // Checks that the stream holds all of the data of a top chunk (it has no parent to
    // clamp it); marks damage when it does not.
    void CheckTopChunk(const LChunkReader& top);
    // Opens child on the chunk at the stream's position inside parent, as
    // LChunkReader::OpenSub does, and marks damage when the rest of parent is not a whole
    // chunk header (tag 0 before parent's end) or the child's length claims more than parent
    // holds (the chunk reader clamps it).
    void OpenChild(LChunkReader& child, const LChunkReader& parent);
    // OpenChild, passing over chunks that are no record chunks (their tag is no record
    // family): the next record chunk inside parent, or a child with tag 0 at the end.
    void OpenRecordChunk(LChunkReader& child, const LChunkReader& parent);

    void MarkDamaged() { mDamaged = 1; }
    // Damage seen so far, or a stream error.
    bool IsDamaged() const;

private:
    // A new detached record of cls, its body read from chunk when cls is the chunk's own
    // family and kind; null, with nothing left over, when construction fails (damage marked)
    // or the body read fails.
    CRecord* ReadFresh(LChunkReader& chunk, const CRecordClass* cls, u32 family, u32 kind);
    // present: one flag per field, set for each value read.
    void ReadValuesChunk(LChunkReader& chunk, CRecord* record, u8* present);
    // False when out of memory.
    bool ReadArrayChunk(LChunkReader& chunk, CRecord* record, u8 field);
    bool OutOfMemory()
    {
        MarkDamaged();
        return false;
    }
    // The code or kind that opens a chunk; a chunk too short for it is damaged.
    bool ReadLeadWord(LChunkReader& chunk, u32& word);

    LByteStream* mStream;         // not owned
    CRecordClassChooser mChooser; // null: the registry
    const void* mContext;         // not owned; the chooser's
    u32 mDepth = 0;               // record bodies being read
    u8 mDamaged = 0;
};
