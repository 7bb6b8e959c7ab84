#pragma once

// Record buffers: records in memory as one outer chunk {tag, u32 buffer type, one record
// chunk per record (a null record as the 'YUND' 'UDNL' chunk)}; every caller uses tag and type
// kRecordBufTag and kRecordBufType. Rows travel this way through the clipboard and drags, and
// table rows into parameter tables.
//
//   LByteBuf bytes;
//   { CRecordBufWriter out(kRecordBufTag, kRecordBufType, bytes); out.Put(a); out.Put(b); }
//   CRecordBufReader in(bytes.Data(), bytes.Size());
//   while (!in.AtEnd()) {
//       CRecord* r = in.Get(); // a new detached record owned by the caller, or null for a
//       ...                    // null row or one of an unknown class
//   }
//
// Main thread only.

#include "document/CRecordReader.h"
#include "document/Forward.h"
#include "document/LChunkWriter.h"
#include "document/RecordChunkTags.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"
#include "foundation/LByteStream.h"
#include "foundation/LChunkReader.h"
#include "foundation/LTypes.h"

class CRecordBufWriter {
public:
    // Begins the outer chunk in buffer (not owned; its old contents are dropped) and writes
    // the type.
    CRecordBufWriter(u32 tag, u32 type, LByteBuf& buffer);
    ~CRecordBufWriter(); // closes
    CRecordBufWriter(const CRecordBufWriter&) = delete;
    CRecordBufWriter& operator=(const CRecordBufWriter&) = delete;

    // Appends one record chunk (the null chunk for null). Nothing after Close.
    void Put(const CRecord* record);
    // Ends the outer chunk; the buffer then holds exactly the written bytes. Only the first
    // call does something. False when writing failed (out of memory): the bytes are not a
    // buffer then.
    bool Close();

    bool HasError() const { return mStream.HasError(); }

private:
    LBufStream mStream;
    LChunkWriter mOuter;
    u8 mClosed = 0;
};

class CRecordBufReader {
public:
    // Opens the outer chunk of size bytes at data (not owned, not copied: it must outlive the
    // reader) and reads its tag and type; neither is checked.
    CRecordBufReader(const void* data, u32 size);
    CRecordBufReader(const CRecordBufReader&) = delete;
    CRecordBufReader& operator=(const CRecordBufReader&) = delete;

    // Whether every row has been read; also for a buffer cut short and from the first
    // damaged record on. A null row does not end the rows.
    bool AtEnd() const;
    // The next row as a new detached record (classes from the registry), owned by the
    // caller; null for a null row and for a record whose class is unknown (reading goes on
    // after them), and at the end. Chunks that are no record chunks are passed over.
    CRecord* Get();

    u32 Tag() const { return mOuter.Tag(); }
    u32 Type() const { return mType; }
    // Damaged data seen so far: the buffer cut short (known at once), a record cut short or
    // nested too deep. A caller that must take all records or none tests it after the last.
    bool IsDamaged() const { return mReader.IsDamaged(); }

private:
    // A read-only stream over the caller's bytes.
    class MemStream final : public LByteStream {
    public:
        MemStream(const void* data, u32 size);
        void Seek(u64 position) override;
        void Flush() override;
        void Write(const void* bytes, u64 count) override;
        void Read(void* destination, u64& count) override;

    private:
        const u8* mData; // not owned
        u64 mSize;
    };

    MemStream mStream;
    LChunkReader mOuter;
    LChunkReader mItem;
    CRecordReader mReader;
    u32 mType = 0;
};

// A record buffer writer over a memory block of its own, for copying rows to the clipboard:
// Put the records, then Close and hand Data()/Size() to the clipboard as one item.
class CRecordClipWriter {
public:
    CRecordClipWriter();
    CRecordClipWriter(const CRecordClipWriter&) = delete;
    CRecordClipWriter& operator=(const CRecordClipWriter&) = delete;

    void Put(const CRecord* record) { mWriter.Put(record); }
    // Ends the buffer; false when writing failed.
    bool Close() { return mWriter.Close(); }
    // The bytes written; complete after Close.
    const u8* Data() const { return mBytes.Data(); }
    u32 Size() const { return mBytes.Size(); }

private:
    LByteBuf mBytes; // before the writer, which writes into it
    CRecordBufWriter mWriter;
};
