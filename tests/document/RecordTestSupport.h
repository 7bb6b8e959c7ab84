#pragma once

// Shared fixtures of the record model tests: a holder, a listener that logs notices, a dump of
// a tree as text, and an in-memory undo queue that answers "CUndoStrm_Find" and serves
// CUndoService the way the document's queue does (merging into the newest record with skip
// writes, groups and composite steps, replaying backwards for undo and forwards for redo).

#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CUndoFind.h"
#include "document/CUndoService.h"
#include "document/RecordClasses.h"
#include "framework/LEventNames.h"
#include "framework/LHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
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

// One field's value as text; sub-records and list items go through dumpRecord.
inline void DumpValueInto(std::string& out, const CRecord* record, u8 field,
                          void (*dumpRecord)(std::string&, const CRecord*))
{
    const CRecordField& f = record->mClass->Field(field);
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
            case kArrayU32:
                out += std::to_string(static_cast<const u32*>(data)[k]);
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
        dumpRecord(out, GetSubRecord(record, field));
        break;
    case kFieldList:
        out += "(";
        for (u32 k = 0; k < GetListCount(record, field); ++k) {
            if (k)
                out += " ";
            dumpRecord(out, GetListItem(record, field, k));
        }
        out += ")";
        break;
    case kFieldI32:
        out += std::to_string(GetI32Field(record, field));
        break;
    default:
        out += std::to_string(GetU32Field(record, field));
        break;
    }
}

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
        if (i)
            out += ",";
        DumpValueInto(out, record, u8(i), DumpInto);
    }
    out += "}";
}

inline std::string Dump(const CRecord* record)
{
    std::string out;
    DumpInto(out, record);
    return out;
}

// An undo queue kept in memory: a tree of records (edits, groups, composite steps) with a
// cursor between the undoable and the redoable top-level records, kept the way the document's
// queue keeps them (records nested in a group replay as one step; a merging composite step
// keeps its first group and replaces the later one). It also logs every edit the record model
// opens. It is its own undo context (a handler with no next).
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
        if (!mOpen.empty()) {
            // Inside a group every edit is written, unchanged ones too, and none merges.
            Node* node = Add(Node::kEdit);
            node->mHolder = holder;
            node->mReplay = replay;
            mWriter.Start(&node->mBytes, false);
            return &mWriter;
        }
        if (change == kUndoUnchanged)
            return nullptr;
        Node* last = Newest();
        if (mode == kUndoMerge && last && last->mKind == Node::kEdit && last->mHolder == holder &&
            last->mReplay == replay) {
            mWriter.Start(&last->mBytes, true);
            return &mWriter;
        }
        Node* node = Add(Node::kEdit);
        node->mHolder = holder;
        node->mReplay = replay;
        mWriter.Start(&node->mBytes, false);
        return &mWriter;
    }

    void BeginGroup(const LStr&) override { mOpen.push_back(Add(Node::kGroup)); }
    void EndGroup() override { mOpen.pop_back(); }

    void BeginComposite(LHandler* context, CUndoReplay replay, const LStr&, u8 mode) override
    {
        Node* last = mOpen.empty() ? Newest() : nullptr;
        Node* step = nullptr;
        if (mode == kUndoMerge && last && last->mKind == Node::kComposite &&
            last->mContext == context && last->mReplay == replay) {
            step = last;
            step->mInner.resize(1);
            ++mMerges;
        } else {
            step = Add(Node::kComposite);
            step->mContext = context;
            step->mReplay = replay;
        }
        mOpen.push_back(step);
        mOpen.push_back(Add(Node::kGroup));
    }
    void EndComposite() override
    {
        mOpen.pop_back();
        mOpen.pop_back();
    }

    size_t RecordCount() const { return mRecords.size(); }
    size_t Cursor() const { return mCursor; }
    // How many composite steps merged into the one before them.
    int Merges() const { return mMerges; }
    // Records nested directly in top-level record i.
    size_t InnerCount(size_t i) const { return mRecords[i]->mInner.size(); }
    // Every edit the record model opened, unchanged and nested ones included, oldest first.
    const std::vector<Opened>& OpenedEdits() const { return mOpened; }
    void ClearOpened() { mOpened.clear(); }

    bool Undo()
    {
        if (mCursor == 0)
            return false;
        ReplayTop(*mRecords[--mCursor], 0);
        return true;
    }
    bool Redo()
    {
        if (mCursor == mRecords.size())
            return false;
        ReplayTop(*mRecords[mCursor++], 1);
        return true;
    }

private:
    struct Node {
        enum Kind { kEdit, kGroup, kComposite };
        explicit Node(Kind kind) : mKind(kind) {}
        Kind mKind;
        CRecordRoot* mHolder = nullptr;
        LHandler* mContext = nullptr;
        CUndoReplay mReplay = nullptr;
        std::vector<u8> mBytes;
        std::vector<std::unique_ptr<Node>> mInner;
    };

    // The newest top-level record when a merge into it is allowed, else null.
    Node* Newest()
    {
        if (mAfterReplay || mCursor == 0 || mCursor != mRecords.size())
            return nullptr;
        return mRecords.back().get();
    }

    // A new record: inside the innermost open group, or at the top (dropping the redoable).
    Node* Add(Node::Kind kind)
    {
        std::unique_ptr<Node> node = std::make_unique<Node>(kind);
        Node* raw = node.get();
        if (!mOpen.empty()) {
            mOpen.back()->mInner.push_back(std::move(node));
            return raw;
        }
        mRecords.resize(mCursor);
        mRecords.push_back(std::move(node));
        mCursor = mRecords.size();
        mAfterReplay = false;
        return raw;
    }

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
        Reader(UndoQueue* queue, const Node& node, bool backwards)
            : mQueue(queue), mNode(node), mPos(backwards ? node.mBytes.size() : 0),
              mBackwards(backwards)
        {
        }
        bool Backwards() const override { return mBackwards; }
        bool Read(void* bytes, u32 count) override
        {
            const std::vector<u8>& data = mNode.mBytes;
            bool fits = mBackwards ? mPos >= count : mPos + count <= data.size();
            if (!fits) {
                if (bytes)
                    std::memset(bytes, 0, count);
                return false;
            }
            if (mBackwards)
                mPos -= count;
            if (bytes)
                std::memcpy(bytes, data.data() + mPos, count);
            if (!mBackwards)
                mPos += count;
            return true;
        }
        u32 NestedCount() const override { return u32(mNode.mInner.size()); }
        void ReplayNested(u32 index, u8 redo) override
        {
            if (index < mNode.mInner.size())
                mQueue->Replay(*mNode.mInner[index], redo);
        }

    private:
        UndoQueue* mQueue; // not owned
        const Node& mNode;
        size_t mPos;
        bool mBackwards;
    };

    void Replay(const Node& node, u8 redo)
    {
        switch (node.mKind) {
        case Node::kEdit: {
            Reader reader(this, node, !redo);
            node.mReplay(node.mHolder, &reader, redo);
            break;
        }
        case Node::kGroup:
            if (redo) {
                for (const std::unique_ptr<Node>& inner : node.mInner)
                    Replay(*inner, 1);
            } else {
                for (size_t i = node.mInner.size(); i-- > 0;)
                    Replay(*node.mInner[i], 0);
            }
            break;
        case Node::kComposite: {
            Reader reader(this, node, !redo);
            node.mReplay(node.mContext, &reader, redo);
            break;
        }
        }
    }

    void ReplayTop(const Node& node, u8 redo)
    {
        mReplaying = true;
        Replay(node, redo);
        mReplaying = false;
        mAfterReplay = true;
    }

    std::vector<std::unique_ptr<Node>> mRecords;
    std::vector<Node*> mOpen; // open groups and composite steps, innermost last; not owned
    size_t mCursor = 0;
    bool mReplaying = false;
    bool mAfterReplay = false; // the next record does not merge
    int mMerges = 0;
    Writer mWriter;
    std::vector<Opened> mOpened;
};

} // namespace rectest
