#pragma once

// Shared fixtures of the record model tests: a holder, a listener that logs notices, a dump of
// a tree as text, and a small in-memory undo queue that answers "CUndoStrm_Find" and serves
// CUndoService the way the document's queue does (merging into the newest record with skip
// writes, replaying backwards for undo and forwards for redo).

#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CUndoFind.h"
#include "document/CUndoService.h"
#include "document/RecordClasses.h"
#include "framework/LEventNames.h"
#include "framework/LHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace rectest {

// Registers the record classes before any member of a derived fixture is built.
class RecordFixture : public ::testing::Test {
protected:
    RecordFixture() { RegisterDocumentRecordClasses(); }
};

class Holder : public CRecordRoot {
public:
    explicit Holder(CRecord* root) : CRecordRoot(root) {}
};

struct Notice {
    u32 mKind;
    const CRecord* mRecord;
    u8 mField;
    u32 mItem;
    u32 mListIndex;

    bool operator==(const Notice&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Notice& n)
{
    return out << "{kind " << n.mKind << ", record " << n.mRecord << ", field " << int(n.mField)
               << ", item " << i32(n.mItem) << ", list index " << i32(n.mListIndex) << "}";
}

// Logs every notice of one holder while it lives.
class NoticeLog {
public:
    explicit NoticeLog(CRecordRoot* holder) : mHolder(holder)
    {
        mHolder->AddListener(this, &NoticeLog::Callback);
    }
    ~NoticeLog() { Stop(); }
    void Stop()
    {
        if (mHolder)
            mHolder->RemoveListener(this, &NoticeLog::Callback);
        mHolder = nullptr;
    }

    std::vector<Notice> mNotices;

private:
    static void Callback(void* context, CRecordChange* change)
    {
        static_cast<NoticeLog*>(context)->mNotices.push_back(
            {change->mKind, change->mRecord, change->mField, change->mItem, change->mListIndex});
    }

    CRecordRoot* mHolder; // not owned
};

// The tree as text: class kind and every field value, recursively.
inline void DumpInto(std::string& out, const CRecord* record)
{
    if (!record) {
        out += "null";
        return;
    }
    u32 kind = record->mClass->Kind();
    out += std::string{char(kind >> 24), char(kind >> 16), char(kind >> 8), char(kind)} + "{";
    for (u32 i = 0; i < record->mClass->FieldCount(); ++i) {
        const CRecordField& f = record->mClass->Field(i);
        u8 field = u8(i);
        if (i)
            out += ",";
        switch (f.mKind) {
        case kFieldFloat:
            out += std::to_string(GetFloatField(record, field));
            break;
        case kFieldString:
            out += "\"" + std::string(GetStringField(record, field).CStr()) + "\"";
            break;
        case kFieldArray: {
            out += "[";
            u32 n = GetArrayLength(record, field);
            const void* data = GetArrayData(record, field);
            for (u32 k = 0; k < n; ++k) {
                if (k)
                    out += " ";
                switch (f.mArrayType) {
                case kArrayString:
                    out += static_cast<const LStr*>(data)[k].CStr();
                    break;
                case kArrayU8:
                    out += std::to_string(static_cast<const u8*>(data)[k]);
                    break;
                case kArrayFloat:
                    out += std::to_string(static_cast<const f32*>(data)[k]);
                    break;
                default:
                    out += std::to_string(static_cast<const i32*>(data)[k]);
                    break;
                }
            }
            out += "]";
            break;
        }
        case kFieldRecord:
            DumpInto(out, GetSubRecord(record, field));
            break;
        case kFieldList:
            out += "(";
            for (u32 k = 0; k < GetListCount(record, field); ++k) {
                if (k)
                    out += " ";
                DumpInto(out, GetListItem(record, field, k));
            }
            out += ")";
            break;
        default:
            out += std::to_string(GetU32Field(record, field));
            break;
        }
    }
    out += "}";
}

inline std::string Dump(const CRecord* record)
{
    std::string out;
    DumpInto(out, record);
    return out;
}

// An undo queue kept in memory: one byte vector per record, a cursor between the undoable and
// the redoable records. It is its own undo context (a handler with no next).
class UndoQueue : public LHandler, public CUndoService {
public:
    struct Opened {
        CRecordRoot* mHolder;
        CUndoReplay mReplay;
        u8 mChange;
        u8 mMode;
    };

    UndoQueue() : LHandler(nullptr) {}

    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(CUndoStrm_Find)) {
            if (!mReplaying)
                static_cast<CUndoFind*>(event.mSender)->Answer(this);
            LEvent::Consume(event);
            return event;
        }
        return LHandler::HandleEvent(event);
    }

    CUndoWriter* BeginEdit(CRecordRoot* holder, CUndoReplay replay, u8 change, u8 mode) override
    {
        mOpened.push_back({holder, replay, change, mode});
        if (change == kUndoUnchanged)
            return nullptr;
        mRecords.resize(mCursor); // a new edit drops what could be redone
        if (mode == kUndoMerge && mCursor > 0 && !mOpen && mRecords.back().mHolder == holder &&
            mRecords.back().mReplay == replay) {
            mWriter.Start(&mRecords.back().mBytes, true);
            return &mWriter;
        }
        mOpen = false;
        mRecords.push_back({holder, replay, {}});
        mCursor = mRecords.size();
        mWriter.Start(&mRecords.back().mBytes, false);
        return &mWriter;
    }

    size_t RecordCount() const { return mRecords.size(); }
    size_t Cursor() const { return mCursor; }
    const std::vector<Opened>& OpenedEdits() const { return mOpened; }
    void ClearOpened() { mOpened.clear(); }

    bool Undo()
    {
        if (mCursor == 0)
            return false;
        Replay(mRecords[--mCursor], false);
        return true;
    }
    bool Redo()
    {
        if (mCursor == mRecords.size())
            return false;
        Replay(mRecords[mCursor++], true);
        return true;
    }

private:
    struct Record {
        CRecordRoot* mHolder;
        CUndoReplay mReplay;
        std::vector<u8> mBytes;
    };

    class Writer : public CUndoWriter {
    public:
        void Start(std::vector<u8>* bytes, bool skip)
        {
            mBytes = bytes;
            mPos = 0;
            mSkip = skip;
        }
        void Write(const void* bytes, u32 count) override
        {
            if (!mSkip) {
                if (mBytes->size() < mPos + count)
                    mBytes->resize(mPos + count);
                std::memcpy(mBytes->data() + mPos, bytes, count);
            }
            mPos += count;
        }
        void WriteString(const LStr& text) override
        {
            if (!mSkip)
                return CUndoWriter::WriteString(text);
            StepOverString();
        }
        void WriteArray(u8 arrayType, const void* elements, u32 count) override
        {
            if (!mSkip)
                return CUndoWriter::WriteArray(arrayType, elements, count);
            u32 stored = 0;
            std::memcpy(&stored, mBytes->data() + mPos, 4);
            mPos += 4;
            for (u32 i = 0; i < stored; ++i) {
                if (arrayType == kArrayString)
                    StepOverString();
                else
                    mPos += arrayType == kArrayU8 ? 1 : 4;
            }
            mPos += 4;
        }
        void EndSkip() override { mSkip = false; }
        void End() override { mBytes->resize(mPos); }

    private:
        void StepOverString()
        {
            ++mPos; // the leading zero
            while ((*mBytes)[mPos] != 0)
                ++mPos;
            ++mPos;
        }

        std::vector<u8>* mBytes = nullptr;
        size_t mPos = 0;
        bool mSkip = false;
    };

    class Reader : public CUndoReader {
    public:
        Reader(const std::vector<u8>& bytes, bool backwards)
            : mBytes(bytes), mPos(backwards ? bytes.size() : 0), mBackwards(backwards)
        {
        }
        bool Backwards() const override { return mBackwards; }
        bool Read(void* bytes, u32 count) override
        {
            bool fits = mBackwards ? mPos >= count : mPos + count <= mBytes.size();
            if (!fits) {
                if (bytes)
                    std::memset(bytes, 0, count);
                return false;
            }
            if (mBackwards)
                mPos -= count;
            if (bytes)
                std::memcpy(bytes, mBytes.data() + mPos, count);
            if (!mBackwards)
                mPos += count;
            return true;
        }

    private:
        const std::vector<u8>& mBytes;
        size_t mPos;
        bool mBackwards;
    };

    void Replay(const Record& record, bool redo)
    {
        mReplaying = true;
        Reader reader(record.mBytes, !redo);
        record.mReplay(record.mHolder, &reader, redo ? 1 : 0);
        mReplaying = false;
        mOpen = true;
    }

    std::vector<Record> mRecords;
    size_t mCursor = 0;
    bool mReplaying = false;
    bool mOpen = false; // set by a replay: the next edit does not merge
    Writer mWriter;
    std::vector<Opened> mOpened;
};

} // namespace rectest
