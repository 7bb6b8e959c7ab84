#pragma once

// Fixtures of the set editing tests: an in-memory undo queue that also keeps groups and
// composite steps the way the document's queue does (records nested in a group replay as one
// step; a merging composite step keeps its first group and replaces the later one), and a
// document holder with its set.

#include "RecordTestSupport.h"

#include "document/CUndoService.h"
#include "framework/LEventNames.h"
#include "framework/LHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace settest {

class GroupUndoQueue : public LHandler, public CUndoService {
public:
    GroupUndoQueue() : LHandler(nullptr) {}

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
            ++mPos;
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
        Reader(GroupUndoQueue* queue, const Node& node, bool backwards)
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
        GroupUndoQueue* mQueue; // not owned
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
};

// A document root (DSGN) bound to a holder, its set, and a grouping undo queue.
class SetFixture : public rectest::RecordFixture {
protected:
    SetFixture() { ClearRecordMergeIdentity(); }

    CRecord* Part(u32 i) const { return GetListItem(mSet, kSetParts, i); }
    u32 PartCount() const { return GetListCount(mSet, kSetParts); }
    CRecord* Wire(u32 i) const { return GetListItem(mSet, kSetConnections, i); }
    u32 WireCount() const { return GetListCount(mSet, kSetConnections); }
    std::string SetDump() const { return rectest::Dump(mSet); }

    GroupUndoQueue mQueue;
    rectest::Holder mHolder{NewDsgnRecord()};
    CRecord* mSet = GetSubRecord(mHolder.Root(), kDsgnSet);
};

} // namespace settest
