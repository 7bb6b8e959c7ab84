#include "document/CUndoQ.h"

#include "document/CUndoFind.h"
#include "foundation/FormatTemplate.h"
#include "framework/LEventNames.h"

#include <new>

CUndoQ::CUndoQ(u64 capacity, const CUndoTexts& texts)
    : LHandler(nullptr),
      mFile("undo", nullptr),
      // A file that was not made by this queue is never opened.
      mStream(mFile.Failed() ? "" : mFile.Path().CStr(), kStreamWritable),
      mRing(&mStream, capacity),
      mTexts(texts)
{
}

CUndoQ::~CUndoQ()
{
    while (mScopeDepth > 0)
        PopScope();
    mEditStrm.End();
}

const LStr& CUndoQ::FileUrl() const
{
    static const LStr kNone;
    return mFile.Failed() ? kNone : mFile.Path();
}

LEvent CUndoQ::HandleEvent(LEvent event)
{
    if (event.Is(CUndoStrm_Find)) {
        // Every sender of this event is a finder; edits made by a replay record nothing.
        if (!mReplaying && event.mSender)
            static_cast<CUndoFind*>(event.mSender)->Answer(this);
        LEvent::Consume(event);
        return event;
    }
    return LHandler::HandleEvent(event);
}

CUndoWriter* CUndoQ::BeginEdit(CRecordRoot* holder, CUndoReplay replay, u8 change, u8 mode)
{
    if (mReplaying || mEditStrm.IsAttached())
        return nullptr;
    AttachStream(&mEditStrm);
    if (!mEditStrm.StartRecord(holder, replay, LStr(), change, mode, 0, kUndoKindEdit,
                               kUndoContextHolder))
        return nullptr;
    return &mEditStrm;
}

void CUndoQ::AttachStream(CUndoStrm* stream)
{
    if (!mReplaying && mRing.Usable())
        stream->Attach(&mRing);
}

CUndoStrm* CUndoQ::PushScope()
{
    u32 depth = mScopeDepth++;
    if (depth >= kUndoMaxNesting)
        return nullptr; // its records go into the enclosing scope
    mScopes[depth] = new (std::nothrow) CUndoStrm;
    return mScopes[depth];
}

void CUndoQ::PopScope()
{
    if (mScopeDepth == 0)
        return;
    u32 depth = --mScopeDepth;
    if (depth < kUndoMaxNesting) {
        delete mScopes[depth]; // ends its record
        mScopes[depth] = nullptr;
    }
}

void CUndoQ::BeginGroup(const LStr& actionName)
{
    CUndoStrm* scope = PushScope();
    if (scope && !mReplaying && mRing.Usable())
        scope->StartGroup(&mRing, actionName);
}

void CUndoQ::EndGroup()
{
    PopScope();
}

void CUndoQ::BeginComposite(LHandler* context, CUndoReplay replay, const LStr& actionName,
                            u8 mode)
{
    CUndoStrm* scope = PushScope();
    if (scope && !mReplaying && mRing.Usable())
        scope->StartStep(&mRing, context, replay, actionName, mode, 0);
}

void CUndoQ::EndComposite()
{
    PopScope();
}

bool CUndoQ::Undo()
{
    return CanUndo() && Replay(false);
}

bool CUndoQ::Redo()
{
    return CanRedo() && Replay(true);
}

bool CUndoQ::Replay(bool redo)
{
    CUndoRecordInfo info;
    bool found = redo ? mRing.RecordAtCursor(&info) : mRing.RecordBeforeCursor(&info);
    if (!found || !CUndoStrm::CheckRecord(&mRing, info, 0)) {
        // Damaged: never replayed. What is around it cannot be trusted either.
        mRing.Reset();
        return false;
    }
    if (redo) {
        mRing.mCursor = info.mEnd;
    } else {
        mRing.mCursor = info.mStart;
        // The run from 0 is undone: go on at the end of the older run.
        if (mRing.mCursor == 0 && mRing.mOldest != 0)
            mRing.mCursor = mRing.mWrapEnd;
    }
    mReplaying = 1;
    mRing.mBusy = 1;
    CUndoStrm::Replay(&mRing, info, redo, 0);
    mRing.mBusy = 0;
    mReplaying = 0;
    mRing.mOpen = 1; // no edit merges into what was replayed
    ++mRing.mGeneration;
    return true;
}

const LStr& CUndoQ::UndoText()
{
    UpdateTexts();
    return mUndoText;
}

const LStr& CUndoQ::RedoText()
{
    UpdateTexts();
    return mRedoText;
}

void CUndoQ::UpdateTexts()
{
    if (mTextsValid && mTextsGeneration == mRing.Generation())
        return;
    mUndoText = TextFor(false);
    mRedoText = TextFor(true);
    mTextsGeneration = mRing.Generation();
    // While a record is open the one before the cursor may be unfinished: ask again later.
    mTextsValid = mRing.IsBusy() ? 0 : 1;
}

LStr CUndoQ::TextFor(bool redo)
{
    CUndoRecordInfo info;
    LStr name;
    bool possible = redo ? CanRedo() : CanUndo();
    if (possible && (redo ? mRing.RecordAtCursor(&info) : mRing.RecordBeforeCursor(&info)) &&
        mRing.ReadName(info, &name) && !name.IsEmpty()) {
        LArrayOf<const char*> arguments;
        if (arguments.AppendOne(name.CStr())) {
            const LStr& tmpl = redo ? mTexts.mRedoNamed : mTexts.mUndoNamed;
            return FormatTemplateArr(tmpl.CStr(), arguments);
        }
    }
    return redo ? mTexts.mRedo : mTexts.mUndo;
}
