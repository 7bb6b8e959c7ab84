#include "document/CUndoStrm.h"

#include "document/CRecordField.h"
#include "document/CUndoReplayTable.h"
#include "foundation/LByteStream.h"
#include "framework/LHandler.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

void StoreU32(u8* at, u32 value)
{
    std::memcpy(at, &value, 4);
}

void StoreU64(u8* at, u64 value)
{
    std::memcpy(at, &value, 8);
}

// Replays the records inside a group or step: in order for redo, in reverse order for undo.
void ReplayNestedRecords(CUndoReader* reader, u8 redo)
{
    u32 count = reader ? reader->NestedCount() : 0;
    for (u32 k = 0; k < count; ++k)
        reader->ReplayNested(redo ? k : count - 1 - k, redo);
}

} // namespace

CUndoStrm::CUndoStrm() : CUndoFind(nullptr)
{
}

CUndoStrm::~CUndoStrm()
{
    End();
}

// ---- Writing -------------------------------------------------------------------------------

bool CUndoStrm::FindAndAttach(LHandler* context)
{
    if (!context)
        return false;
    mNext = context;
    CUndoService* service = Find();
    // The chain is needed only to find the queue; without a next the stream's destruction
    // sends nothing along it.
    mNext = nullptr;
    if (service)
        service->AttachStream(this);
    return mRing != nullptr;
}

void CUndoStrm::Attach(CUndoRing* ring)
{
    if (mRing || !ring)
        return;
    mRing = ring;
    mInner = ring->mBusy;
    ring->mBusy = 1;
}

void CUndoStrm::Detach()
{
    if (mRing && mListed)
        mRing->RecordClosed(mStart);
    mListed = 0;
    if (mRing)
        mRing->mBusy = mInner;
    mRing = nullptr;
    mWriting = 0;
    mSkip = 0;
    mReopened = 0;
}

void CUndoStrm::BeginEdit(LHandler* context, void* holder, CUndoReplay replay, const LStr& name,
                          u8 change, u8 mode, u64 mergeKey)
{
    End();
    if (!FindAndAttach(context))
        return;
    if (change != kUndoComposite) {
        StartRecord(holder, replay, name, change, mode, mergeKey, kUndoKindEdit,
                    kUndoContextOther);
        return;
    }
    CUndoRing* ring = mRing;
    Detach();
    StartStep(ring, holder, replay, name, mode, mergeKey);
}

void CUndoStrm::BeginGroup(LHandler* context, const LStr& name)
{
    End();
    if (FindAndAttach(context))
        StartRecord(nullptr, ReplayUndoGroup, name, kUndoChanged, kUndoNewRecord, 0,
                    kUndoKindGroup, kUndoContextNone);
}

void CUndoStrm::StartGroup(CUndoRing* ring, const LStr& name)
{
    End();
    Attach(ring);
    StartRecord(nullptr, ReplayUndoGroup, name, kUndoChanged, kUndoNewRecord, 0, kUndoKindGroup,
                kUndoContextNone);
}

void CUndoStrm::ResetQueue(LHandler* context)
{
    End();
    if (!FindAndAttach(context))
        return;
    if (mInner) {
        Detach(); // a record is open: leave the ring alone
        return;
    }
    mRing->Reset();
    mRing = nullptr;
}

void CUndoStrm::StartStep(CUndoRing* found, void* holder, CUndoReplay replay, const LStr& name,
                          u8 mode, u64 mergeKey)
{
    End();
    if (!found)
        return;
    // The step's own record is held by a second stream, ended after this one's group.
    CUndoStrm* step = new (std::nothrow) CUndoStrm;
    if (!step)
        return;
    step->Attach(found);
    if (!step->StartRecord(holder, replay, name, kUndoChanged, mode, mergeKey, kUndoKindStep,
                           kUndoContextHandler)) {
        delete step;
        return;
    }
    CUndoRing& ring = *step->mRing;
    if (step->mReopened) {
        // The first group stays: it holds the old values of the step's first edit. The group
        // of this edit replaces the latest one after it.
        CUndoRecordInfo first;
        if (!ring.ReadRecordAt(ring.mCursor, step->mSkipLimit, &first) ||
            first.mKind != kUndoKindGroup) {
            step->AbandonMerge();
            delete step;
            return;
        }
        ring.mCursor = first.mEnd;
        ring.mHead = first.mEnd;
    }
    mNested = step;
    Attach(&ring);
    StartRecord(nullptr, ReplayUndoGroup, LStr(), kUndoChanged, kUndoNewRecord, 0,
                kUndoKindGroup, kUndoContextNone);
}

bool CUndoStrm::StartRecord(void* holder, CUndoReplay replay, const LStr& name, u8 change,
                            u8 mode, u64 mergeKey, u8 kind, u8 contextKind)
{
    if (!mRing || mWriting || mReading)
        return false;
    CUndoRing& ring = *mRing;
    if (change == kUndoUnchanged && !mInner) {
        // Nothing is written. A merging edit has the newest record's value as its target
        // (a drag that went back over a value): the merge stays open. Any other has become
        // the editor's last edit without a record, so a merging edit of its value next must
        // not reopen the newest record, which is another value's.
        if (mode != kUndoMerge)
            ring.mOpen = 1;
        Detach();
        return false;
    }
    mReplayId = UndoReplayId(replay, contextKind);
    if (mReplayId == 0 || !ring.ContextIdOf(holder, contextKind, &mContextId)) {
        Detach();
        return false;
    }
    mKind = kind;
    mMergeKey = mergeKey;

    // Merging reopens the newest record. Only outside other records, with nothing undone or
    // structural since (the open flag), and never into the oldest position.
    if (mode == kUndoMerge && !mInner && !ring.mOpen && ring.mCursor != ring.mOldest &&
        ring.mCursor == ring.mEndOfNewest) {
        CUndoRecordInfo newest;
        if (ring.RecordBeforeCursor(&newest) && newest.mReplayId == mReplayId &&
            newest.mContextId == mContextId && newest.mMergeKey == mMergeKey &&
            newest.mKind == mKind && newest.mFlag == 0) {
            mStart = newest.mStart;
            mSkipLimit = newest.mPayloadEnd;
            mSkip = 1;
            mReopened = 1;
            mWriting = 1;
            ring.mCursor = newest.mPayloadStart;
            ring.mHead = ring.mCursor;
            ring.RecordOpened({mStart, newest.mPayloadStart, mContextId, mKind});
            mListed = 1;
            return true;
        }
    }

    if (mode == kUndoStructural)
        ring.mOpen = 1;
    if (!mInner) {
        ring.mOpen = 0;
        if (ring.mCursor >= ring.mCapacity)
            ring.Wrap();
    }
    mStart = ring.mCursor;
    ring.mHead = mStart;
    u8 header[kUndoHeaderSize] = {}; // the length and flag are filled in at the end
    ring.WriteData(header, kUndoHeaderSize);
    const u8 zero = 0;
    ring.WriteData(&zero, 1);
    if (!mInner && !name.IsEmpty()) {
        // The name ends at its first NUL, as it reads back.
        const void* nul = std::memchr(name.CStr(), 0, name.Length());
        u32 length = nul ? u32(static_cast<const char*>(nul) - name.CStr()) : name.Length();
        ring.WriteData(name.CStr(), length);
    }
    ring.WriteData(&zero, 1);
    ring.mCursor = ring.Position();
    mWriting = 1;
    ring.RecordOpened({mStart, ring.mCursor, mContextId, mKind});
    mListed = 1;
    return true;
}

void CUndoStrm::End()
{
    if (mReading) {
        mReading = 0;
        mRing = nullptr;
        return;
    }
    if (mRing && mWriting) {
        CUndoRing& ring = *mRing;
        mSkip = 0;
        u64 position = ring.Position();
        u64 length = position - mStart + kUndoTrailerSize;
        if (length > 0xFFFFFFFFu && ring.mStream)
            ring.mStream->SetError(kStreamErrWrite); // cannot be framed: the ring gives up
        if (ring.Usable()) {
            u32 stored = u32(length);
            ring.WriteData(&stored, 4);
            ring.mEndOfNewest = position + kUndoTrailerSize;
            u8 header[kUndoHeaderSize] = {};
            StoreU32(header + kUndoAtLength, stored);
            StoreU32(header + kUndoAtReplay, mReplayId);
            StoreU32(header + kUndoAtContext, mContextId);
            header[kUndoAtFlag] = ring.mOpen;
            header[kUndoAtKind] = mKind;
            StoreU64(header + kUndoAtMergeKey, mMergeKey);
            ring.Overwrite(mStart, header, kUndoHeaderSize);
            ring.mHead = ring.mEndOfNewest;
            ring.mCursor = ring.mEndOfNewest;
            ++ring.mGeneration;
        }
        if (!ring.Usable()) {
            // The file failed: nothing in it can be trusted any more.
            ring.Reset();
            mInner = 0;
        }
    }
    Detach();
    if (mNested) {
        CUndoStrm* step = mNested;
        mNested = nullptr;
        step->End();
        delete step;
    }
}

void CUndoStrm::AbandonMerge()
{
    CUndoRing& ring = *mRing;
    ring.mCursor = ring.mEndOfNewest;
    ring.mHead = ring.mEndOfNewest;
    Detach();
}

bool CUndoStrm::SkipTo(u64 to)
{
    if (to > mSkipLimit) {
        AbandonMerge();
        return false;
    }
    mRing->mHead = to;
    return true;
}

bool CUndoStrm::SkipString()
{
    u64 position = mRing->Position();
    u8 mark = 1;
    if (position >= mSkipLimit || !mRing->ReadAt(position, &mark, 1) || mark != 0) {
        AbandonMerge();
        return false;
    }
    ++position;
    while (position < mSkipLimit) {
        u8 chunk[64];
        u64 left = mSkipLimit - position;
        u32 n = left < sizeof chunk ? u32(left) : u32(sizeof chunk);
        if (!mRing->ReadAt(position, chunk, n))
            break;
        const void* end = std::memchr(chunk, 0, n);
        if (end)
            return SkipTo(position + u64(static_cast<const u8*>(end) - chunk) + 1);
        position += n;
    }
    AbandonMerge();
    return false;
}

void CUndoStrm::Write(const void* bytes, u32 count)
{
    if (!mRing || !mWriting)
        return;
    if (mSkip) {
        SkipTo(mRing->Position() + count);
        return;
    }
    mRing->WriteData(bytes, count);
}

void CUndoStrm::WriteString(const LStr& text)
{
    if (!mRing || !mWriting)
        return;
    if (!mSkip) {
        CUndoWriter::WriteString(text);
        return;
    }
    SkipString();
}

void CUndoStrm::WriteArray(u8 arrayType, const void* elements, u32 count)
{
    if (!mRing || !mWriting)
        return;
    if (!mSkip) {
        CUndoWriter::WriteArray(arrayType, elements, count);
        return;
    }
    // The stored array may have another length than this one: step over what is stored.
    u64 position = mRing->Position();
    u32 stored = 0;
    if (position > mSkipLimit || mSkipLimit - position < 4 ||
        !mRing->ReadAt(position, &stored, 4)) {
        AbandonMerge();
        return;
    }
    if (!SkipTo(position + 4))
        return;
    if (arrayType == kArrayString) {
        for (u32 i = 0; i < stored; ++i) {
            if (!SkipString())
                return;
        }
    } else {
        u64 size = u64(stored) * (arrayType == kArrayU8 ? 1 : 4);
        if (!SkipTo(mRing->Position() + size))
            return;
    }
    position = mRing->Position();
    u32 again = 0;
    if (position > mSkipLimit || mSkipLimit - position < 4 ||
        !mRing->ReadAt(position, &again, 4) || again != stored) {
        AbandonMerge();
        return;
    }
    SkipTo(position + 4);
}

// ---- Reading -------------------------------------------------------------------------------

bool CUndoStrm::Read(void* bytes, u32 count)
{
    bool ok = false;
    u64 at = 0;
    if (mReading && mRing) {
        if (mBackwards) {
            ok = mPosition - mRecord.mPayloadStart >= count;
            if (ok) {
                mPosition -= count;
                at = mPosition;
            }
        } else {
            ok = mRecord.mPayloadEnd - mPosition >= count;
            if (ok) {
                at = mPosition;
                mPosition += count;
            }
        }
    }
    if (ok && bytes)
        ok = mRing->ReadAt(at, bytes, count);
    if (!ok && bytes)
        std::memset(bytes, 0, count);
    return ok;
}

bool CUndoStrm::CheckRecord(CUndoRing* ring, const CUndoRecordInfo& info, u32 depth)
{
    void* context = nullptr;
    if (depth >= kUndoMaxNesting || !UndoReplayAt(info.mReplayId) ||
        !ring->ContextAt(info.mContextId, UndoReplayContextKind(info.mReplayId), &context))
        return false;
    u32 groupId = UndoReplayId(ReplayUndoGroup, kUndoContextNone);
    switch (info.mKind) {
    case kUndoKindEdit:
        return info.mReplayId != groupId;
    case kUndoKindGroup:
        if (info.mReplayId != groupId || info.mContextId != 0)
            return false;
        break;
    case kUndoKindStep:
        if (info.mReplayId == groupId)
            return false;
        break;
    default:
        return false;
    }
    // The records inside must fill the payload exactly.
    u32 count = 0;
    for (u64 at = info.mPayloadStart; at < info.mPayloadEnd; ++count) {
        CUndoRecordInfo inner;
        if (!ring->ReadRecordAt(at, info.mPayloadEnd, &inner) ||
            !CheckRecord(ring, inner, depth + 1))
            return false;
        if (info.mKind == kUndoKindStep && inner.mKind != kUndoKindGroup)
            return false;
        at = inner.mEnd;
    }
    return info.mKind != kUndoKindStep || (count >= 1 && count <= 2);
}

void CUndoStrm::Replay(CUndoRing* ring, const CUndoRecordInfo& info, bool redo, u32 depth)
{
    CUndoReplay replay = UndoReplayAt(info.mReplayId);
    void* context = nullptr;
    if (!replay || depth >= kUndoMaxNesting ||
        !ring->ContextAt(info.mContextId, UndoReplayContextKind(info.mReplayId), &context))
        return;
    CUndoStrm reader;
    if (info.mKind != kUndoKindEdit) {
        for (u64 at = info.mPayloadStart; at < info.mPayloadEnd;) {
            CUndoRecordInfo inner;
            if (!ring->ReadRecordAt(at, info.mPayloadEnd, &inner) ||
                !reader.mNestedRecords.AppendOne(inner))
                return;
            at = inner.mEnd;
        }
    }
    reader.mRing = ring;
    reader.mRecord = info;
    reader.mReading = 1;
    reader.mBackwards = redo ? 0 : 1;
    reader.mPosition = redo ? info.mPayloadStart : info.mPayloadEnd;
    reader.mDepth = depth;
    replay(context, &reader, redo ? 1 : 0);
}

void CUndoStrm::ReplayNested(u32 index, u8 redo)
{
    if (mReading && mRing && index < mNestedRecords.Count())
        Replay(mRing, mNestedRecords[index], redo != 0, mDepth + 1);
}

void ReplayUndoGroup(void*, CUndoReader* reader, u8 redo)
{
    ReplayNestedRecords(reader, redo);
}

void ReplayUndoStep(void*, CUndoReader* reader, u8 redo)
{
    // Both groups, in mirrored orders: undoing the latest group first restores what the steps
    // merged between changed, and redo repeats the first group before the latest, so that a
    // structure the first one made is there again for the latest. (Skipping either would
    // leave a change of the other behind.)
    ReplayNestedRecords(reader, redo);
}

u64 UndoMergeKey(const void* record, const LStr& key)
{
    // FNV-1a over the record's address and the key's bytes.
    u64 hash = 0xCBF29CE484222325ull;
    auto mix = [&hash](const void* bytes, size_t count) {
        const u8* p = static_cast<const u8*>(bytes);
        for (size_t i = 0; i < count; ++i) {
            hash ^= p[i];
            hash *= 0x100000001B3ull;
        }
    };
    uintptr_t address = reinterpret_cast<uintptr_t>(record);
    mix(&address, sizeof address);
    mix(key.CStr(), key.Length());
    return hash != 0 ? hash : 1;
}
