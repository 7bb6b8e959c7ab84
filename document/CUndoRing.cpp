/*
 * Walks, checks and writes length-framed undo records in one stream, and keeps the table that
 * turns contexts into ids. Reads go through ReadAt and writes through WriteData or Overwrite; they
 * share the stream's position and so seek first, while mHead remembers where the open record goes
 * on. WriteData moves mOldest from record to record ahead of the bytes it writes, so that the
 * older run can still be walked from there. When the context table is full, ContextIdOf calls
 * FreeUnusedContexts, which marks the ids that finished and open records name before it clears the
 * rest.
 */
#include "document/CUndoRing.h"

#include "foundation/LByteStream.h"

#include <cstring>

namespace {

u32 LoadU32(const u8* bytes)
{
    // Copied rather than read through a cast pointer, because a byte buffer need not be aligned
    // for the wider type.
    u32 value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

u64 LoadU64(const u8* bytes)
{
    u64 value = 0;
    std::memcpy(&value, bytes, 8);
    return value;
}

} // namespace

CUndoRing::CUndoRing(LByteStream* stream, u64 capacity) : mStream(stream), mCapacity(capacity)
{
}

bool CUndoRing::Usable() const
{
    return mStream && !mStream->HasError();
}

bool CUndoRing::ReadRecordAt(u64 start, u64 limit, CUndoRecordInfo* info) const
{
    // The order matters: the subtraction is unsigned, so a limit below start would come out as a
    // huge size.
    if (limit < start || limit - start < kUndoMinRecord)
        return false;
    u8 header[kUndoHeaderSize];
    if (!ReadAt(start, header, kUndoHeaderSize))
        return false;
    u32 length = LoadU32(header + kUndoAtLength);
    if (length < kUndoMinRecord || length > limit - start)
        return false;
    u64 end = start + length;
    u8 trailer[kUndoTrailerSize];
    if (!ReadAt(end - kUndoTrailerSize, trailer, kUndoTrailerSize) || LoadU32(trailer) != length)
        return false;

    // The name: a zero byte, then bytes up to a zero byte that lies before the trailer.
    u64 position = start + kUndoHeaderSize;
    u64 nameLimit = end - kUndoTrailerSize;
    u8 mark = 1;
    if (!ReadAt(position, &mark, 1) || mark != 0)
        return false;
    ++position;
    u64 payloadStart = 0;
    // Searches in chunks that stop at the trailer. For a record at 0 named "ab" the mark is at 32,
    // the letters at 33 and 34, the closing zero at 35, so the payload starts at 36.
    while (payloadStart == 0 && position < nameLimit) {
        u8 chunk[64];
        u32 n = nameLimit - position < sizeof chunk ? u32(nameLimit - position) : u32(sizeof chunk);
        if (!ReadAt(position, chunk, n))
            return false;
        const void* zero = std::memchr(chunk, 0, n);
        if (zero)
            payloadStart = position + u64(static_cast<const u8*>(zero) - chunk) + 1;
        position += n;
    }
    if (payloadStart == 0)
        return false;

    info->mStart = start;
    info->mEnd = end;
    info->mPayloadStart = payloadStart;
    info->mPayloadEnd = nameLimit;
    info->mReplayId = LoadU32(header + kUndoAtReplay);
    info->mContextId = LoadU32(header + kUndoAtContext);
    info->mFlag = header[kUndoAtFlag];
    info->mKind = header[kUndoAtKind];
    info->mMergeKey = LoadU64(header + kUndoAtMergeKey);
    return true;
}

bool CUndoRing::ReadRecordBefore(u64 end, u64 floor, CUndoRecordInfo* info) const
{
    if (end < floor || end - floor < kUndoMinRecord)
        return false;
    u8 trailer[kUndoTrailerSize];
    if (!ReadAt(end - kUndoTrailerSize, trailer, kUndoTrailerSize))
        return false;
    u32 length = LoadU32(trailer);
    if (length < kUndoMinRecord || length > end - floor)
        return false;
    // The trailer only suggests where the record starts. Requiring the header's length to lead
    // back to the same end rejects a trailer that points into the middle of other data.
    return ReadRecordAt(end - length, end, info) && info->mEnd == end;
}

bool CUndoRing::RecordBeforeCursor(CUndoRecordInfo* info) const
{
    // Between two wraps a cursor at or before the end of the newest record lies in the run
    // that starts at 0; any other lies in the run that starts at the oldest record.
    u64 floor = Wrapped() && mCursor <= mEndOfNewest ? 0 : mOldest;
    return ReadRecordBefore(mCursor, floor, info);
}

bool CUndoRing::RecordAtCursor(CUndoRecordInfo* info) const
{
    u64 at = mCursor;
    // The wrap end and 0 are the same place between records: the next one to redo after the older
    // run is the first of the newer run.
    if (Wrapped() && at == mWrapEnd)
        at = 0;
    u64 limit = Wrapped() && at >= mOldest ? mWrapEnd : mEndOfNewest;
    return ReadRecordAt(at, limit, info);
}

bool CUndoRing::ReadName(const CUndoRecordInfo& info, LStr* name) const
{
    u64 first = info.mStart + kUndoHeaderSize + 1;
    // The payload follows the name's closing zero, so even an empty name puts it at first + 1;
    // anything less would make the length below wrap around.
    if (info.mPayloadStart < first + 1)
        return false;
    u64 length = info.mPayloadStart - 1 - first;
    LArrayOf<char> bytes;
    if (length > 0 && (!bytes.SetCount(u32(length)) || !ReadAt(first, bytes.Data(), u32(length))))
        return false;
    name->InitBytes(bytes.Data(), u32(length));
    return true;
}

bool CUndoRing::ContextIdOf(void* context, u8 kind, u32* id)
{
    *id = 0;
    if (!context)
        return true;
    // The first free slot is only remembered here, since the pair may still turn up in a later
    // entry and must not get a second id.
    i32 free = -1;
    for (u32 i = 0; i < mContexts.Count(); ++i) {
        const ContextEntry& entry = mContexts[i];
        if (entry.mContext == context && entry.mKind == kind) {
            *id = i + 1;
            return true;
        }
        if (!entry.mContext && free < 0)
            free = i32(i);
    }
    // Reading through the whole ring is costly, so it waits until there is neither a free slot nor
    // room to grow.
    if (free < 0 && mContexts.Count() == kContextLimit && FreeUnusedContexts()) {
        for (u32 i = 0; i < mContexts.Count() && free < 0; ++i) {
            if (!mContexts[i].mContext)
                free = i32(i);
        }
    }
    if (free >= 0) {
        mContexts[u32(free)] = {context, kind};
        *id = u32(free) + 1;
        return true;
    }
    if (mContexts.Count() == kContextLimit || !mContexts.AppendOne({context, kind}))
        return false;
    *id = mContexts.Count();
    return true;
}

bool CUndoRing::ContextAt(u32 id, u8 kind, void** context) const
{
    *context = nullptr;
    if (id == 0)
        return true;
    if (id > mContexts.Count())
        return false;
    const ContextEntry& entry = mContexts[id - 1];
    if (!entry.mContext || entry.mKind != kind)
        return false;
    *context = entry.mContext;
    return true;
}

u32 CUndoRing::ContextCount() const
{
    u32 n = 0;
    for (u32 i = 0; i < mContexts.Count(); ++i)
        n += mContexts[i].mContext ? 1 : 0;
    return n;
}

void CUndoRing::RecordOpened(const OpenRecord& record)
{
    // Should the list not grow, freeing stays off (the ring cannot be read through).
    if (!mOpenRecords.AppendOne(record))
        mOpenFailed = 1;
}

void CUndoRing::RecordClosed(u64 start)
{
    for (u32 i = mOpenRecords.Count(); i-- > 0;) {
        if (mOpenRecords[i].mStart == start) {
            mOpenRecords.Remove(i, 1);
            break;
        }
    }
    if (mOpenRecords.Count() == 0)
        mOpenFailed = 0;
}

bool CUndoRing::MarkId(u32 id, u8* used) const
{
    // Id 0 passes and marks slot 0, which no table entry uses, so records without a context need
    // no special case.
    if (id > mContexts.Count())
        return false;
    used[id] = 1;
    return true;
}

bool CUndoRing::MarkRecord(const CUndoRecordInfo& info, u8* used, u32 depth) const
{
    if (depth >= kUndoMaxNesting || !MarkId(info.mContextId, used))
        return false;
    // An edit's payload is not made of records and must not be walked as such; the payload of the
    // other kinds is.
    if (info.mKind == kUndoKindEdit)
        return true;
    for (u64 at = info.mPayloadStart; at < info.mPayloadEnd;) {
        CUndoRecordInfo inner;
        if (!ReadRecordAt(at, info.mPayloadEnd, &inner) || !MarkRecord(inner, used, depth + 1))
            return false;
        at = inner.mEnd;
    }
    return true;
}

bool CUndoRing::MarkRun(u64 from, u64 to, u8* used) const
{
    u64 at = from;
    while (at < to) {
        CUndoRecordInfo info;
        if (!ReadRecordAt(at, to, &info) || !MarkRecord(info, used, 0))
            return false;
        at = info.mEnd;
    }
    // Each record read ends at or before to, so the walk stops exactly there; only a from beyond
    // to fails here.
    return at == to;
}

bool CUndoRing::MarkOpen(u32 level, u8* used) const
{
    const OpenRecord& open = mOpenRecords[level];
    if (!MarkId(open.mContextId, used))
        return false;
    // An open edit holds no records, so it has to be the innermost one.
    if (open.mKind == kUndoKindEdit)
        return level + 1 == mOpenRecords.Count();
    // What it holds: finished records, then the next open record or the write position.
    bool inner = level + 1 < mOpenRecords.Count();
    // The innermost open record has no trailer yet, so its finished contents end at the write
    // position.
    u64 end = inner ? mOpenRecords[level + 1].mStart : mHead;
    return MarkRun(open.mPayloadStart, end, used) && (!inner || MarkOpen(level + 1, used));
}

bool CUndoRing::FreeUnusedContexts()
{
    if (!Usable() || mOpenFailed)
        return false;
    u8 used[kContextLimit + 1] = {};
    // The finished top-level records end where the outermost open record starts. Data that
    // wrapped lies in two runs, [oldest, wrap end) and [0, that end).
    bool open = mOpenRecords.Count() > 0;
    u64 last = open ? mOpenRecords[0].mStart : mEndOfNewest;
    bool ok = mOldest > last ? MarkRun(mOldest, mWrapEnd, used) && MarkRun(0, last, used)
                             : MarkRun(mOldest, last, used);
    // One unreadable record is enough to free nothing: an id it names would look unused, and its
    // slot could go to another context.
    if (!ok || (open && !MarkOpen(0, used)))
        return false;
    bool freed = false;
    for (u32 i = 0; i < mContexts.Count(); ++i) {
        if (mContexts[i].mContext && !used[i + 1]) {
            // The entry is blanked in place, not removed, because ids are positions and the later
            // ones must keep theirs.
            mContexts[i] = {nullptr, kUndoContextNone};
            freed = true;
        }
    }
    return freed;
}

void CUndoRing::Reset()
{
    mContexts.SetCount(0);
    mCursor = 0;
    mOldest = 0;
    mEndOfNewest = 0;
    mHead = 0;
    mOpen = 0;
    mBusy = 0;
    // Counts on instead of starting again, so that a number noted before the ring was emptied no
    // longer matches.
    ++mGeneration;
}

void CUndoRing::Wrap()
{
    // The older run now ends at the cursor, so records that could still be redone after it are cut
    // off.
    mWrapEnd = mCursor;
    mCursor = 0;
    if (mOldest != 0)
        return;
    // The new record overwrites the one at 0; the one after it becomes the oldest, unless the
    // record at 0 was all there was before the wrap end.
    u32 length = 0;
    // With a first record of 120 bytes and a wrap end of 300, the oldest becomes 120. If that
    // record fills all 300, it stays 0.
    if (ReadAt(0, &length, 4) && length >= kUndoMinRecord && length < mWrapEnd)
        mOldest = length;
}

void CUndoRing::SeekTo(u64 position) const
{
    // A seek writes the stream's dirty block back; most accesses follow on from the last one.
    if (mStream && mStream->Position() != position)
        mStream->Seek(position);
}

bool CUndoRing::ReadAt(u64 position, void* bytes, u32 count) const
{
    if (!Usable())
        return false;
    if (!bytes)
        return true;
    SeekTo(position);
    // Goes in as the wanted count and is compared afterwards, so a short read counts as a failure.
    u64 got = count;
    mStream->Read(bytes, got);
    return got == count && !mStream->HasError();
}

void CUndoRing::WriteData(const void* bytes, u32 count)
{
    if (!Usable())
        return;
    u64 position = mHead;
    // An exact fit gives up the record too: writing 40 bytes at 60 with the oldest at 100 would
    // end right on it, and equal positions would no longer read as wrapped data.
    while (mOldest > position && mOldest - position <= count) {
        u32 length = 0;
        // Without a believable length the next record cannot be found, so the whole older run is
        // given up.
        if (mOldest >= mWrapEnd || !ReadAt(mOldest, &length, 4) || length < kUndoMinRecord ||
            length > mWrapEnd - mOldest) {
            mOldest = 0;
            break;
        }
        mOldest += length;
        if (mOldest >= mWrapEnd) {
            // Every record of the older run is gone; the run from 0 is all there is.
            mOldest = 0;
            break;
        }
    }
    SeekTo(position);
    mStream->Write(bytes, count);
    mHead = position + count;
}

void CUndoRing::Overwrite(u64 position, const void* bytes, u32 count)
{
    if (!Usable())
        return;
    // The write position mHead stays as it is, so patching earlier bytes does not disturb where
    // the record goes on.
    SeekTo(position);
    mStream->Write(bytes, count);
}
