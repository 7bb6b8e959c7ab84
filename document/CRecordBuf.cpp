/*
 * Turns records into the bytes of one outer chunk and back. The writer opens that chunk over the
 * caller's buffer, appends a record chunk for each Put and finishes in Close, which its destructor
 * also calls. The reader keeps one item opened ahead: its constructor opens the first, AtEnd looks
 * at the item's tag, and Get reads it and opens the next.
 */
#include "document/CRecordBuf.h"

#include "document/CRecord.h"
#include "document/RecordChunkWriter.h"

#include <cstring>

CRecordBufWriter::CRecordBufWriter(u32 tag, u32 type, LByteBuf& buffer)
{
    mStream.InitOnHandle(buffer);
    mOuter.BeginTop(mStream, tag);
    mOuter.WriteU32(type);
}

CRecordBufWriter::~CRecordBufWriter()
{
    Close();
}

void CRecordBufWriter::Put(const CRecord* record)
{
    if (!mClosed)
        WriteRecordChunk(mOuter, record);
}

bool CRecordBufWriter::Close()
{
    if (!mClosed) {
        mClosed = 1;
        mOuter.End();
        mStream.Flush();
    }
    return !mStream.HasError();
}

CRecordBufReader::MemStream::MemStream(const void* data, u32 size)
    : LByteStream(kStreamReadOnly), mData(static_cast<const u8*>(data)), mSize(data ? size : 0)
{
}

void CRecordBufReader::MemStream::Seek(u64 position)
{
    mPosition = position;
}

void CRecordBufReader::MemStream::Flush()
{
    SetError(kStreamErrNotWritable);
}

void CRecordBufReader::MemStream::Write(const void*, u64)
{
    SetError(kStreamErrNotWritable);
}

void CRecordBufReader::MemStream::Read(void* destination, u64& count)
{
    // With 10 bytes, position 8 and a request for 4, k becomes 2 and count returns 2. A position
    // past the end gives 0 rather than a wrapped difference.
    u64 k = mPosition < mSize ? mSize - mPosition : 0;
    if (k > count)
        k = count;
    if (k)
        std::memcpy(destination, mData + mPosition, size_t(k));
    mPosition += k;
    count = k;
}

CRecordBufReader::CRecordBufReader(const void* data, u32 size)
    : mStream(data, size), mOuter(mStream), mItem(mOuter), mReader(mStream, nullptr, nullptr)
{
    if (mOuter.Tag() == 0)
        return;
    mReader.CheckTopChunk(mOuter);
    if (!mOuter.ReadU32(mType))
        mReader.MarkDamaged();
    else
        mReader.OpenRecordChunk(mItem, mOuter);
}

bool CRecordBufReader::AtEnd() const
{
    return mOuter.Tag() == 0 || mReader.IsDamaged() || mItem.Tag() == 0;
}

CRecord* CRecordBufReader::Get()
{
    if (AtEnd())
        return nullptr;
    u32 kind = 0;
    CRecord* record = nullptr;
    if (mItem.ReadU32(kind))
        record = mReader.ReadNewRecord(mItem, kind);
    else
        mReader.MarkDamaged();
    if (mReader.IsDamaged()) {
        DeleteRecord(record);
        return nullptr;
    }
    // The record may not have used its whole chunk, as with an unknown class, so the rest is
    // passed over before the next item is opened.
    mItem.Skip();
    mReader.OpenRecordChunk(mItem, mOuter);
    return record;
}

CRecordClipWriter::CRecordClipWriter() : mWriter(kRecordBufTag, kRecordBufType, mBytes) {}
