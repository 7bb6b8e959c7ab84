#pragma once

// The undo queue of one document. Its history is a ring of undo records (CUndoRing.h) of a
// fixed size inside a private temporary file named "undo" and a tick count, created
// exclusively with mode 0600 in the user's private temporary folder and deleted with the
// queue; the history lives in the file, not in memory.
//
// Editing code never calls the queue: the record model finds it as its undo service through
// "CUndoStrm_Find" (CUndoFind.h), and groups and composite steps attach their streams
// (CUndoStrm.h) the same way. The document passes every event to HandleEvent first, and asks
// the queue for its menu state and commands (CanUndo, UndoText, Undo ...). Replays run inside
// Undo and Redo; edits they make record nothing.
//
// If the file cannot be made, nothing is ever undoable; the edits themselves still happen.
//
// Main thread only.

#include "document/CUndoRing.h"
#include "document/CUndoService.h"
#include "document/CUndoStrm.h"
#include "foundation/LBufForkStream.h"
#include "foundation/LStr.h"
#include "foundation/LTempFile.h"
#include "foundation/LTypes.h"
#include "framework/LHandler.h"

// The menu item texts of a queue: the plain undo and redo texts, and the templates that take
// the action name as %0. The queue's owner loads them (the 'CST#' "CUNDOQ" string list holds
// them in this order), so that the document layer reads no resources.
struct CUndoTexts {
    LStr mUndo;
    LStr mRedo;
    LStr mUndoNamed;
    LStr mRedoNamed;
};

class CUndoQ : public LHandler, public CUndoService {
public:
    static constexpr u64 kDefaultCapacity = 0x100000;

    // capacity: the ring's size in bytes; texts: the menu item texts.
    explicit CUndoQ(u64 capacity = kDefaultCapacity, const CUndoTexts& texts = CUndoTexts());
    // Closes the file and deletes it.
    ~CUndoQ() override;

    // Serves "CUndoStrm_Find" (consumed; answered unless a replay runs); every other event
    // goes on as LHandler passes it.
    LEvent HandleEvent(LEvent event) override;

    // CUndoService: the record model's edits, the streams of the editing code, and the group
    // and composite-step scopes (CUndoGroup.h), which nest like the streams.
    CUndoWriter* BeginEdit(CRecordRoot* holder, CUndoReplay replay, u8 change,
                           u8 mode) override;
    void AttachStream(CUndoStrm* stream) override;
    void BeginGroup(const LStr& actionName) override;
    void EndGroup() override;
    void BeginComposite(LHandler* context, CUndoReplay replay, const LStr& actionName,
                        u8 mode) override;
    void EndComposite() override;

    // The menu state: something to undo (cursor not at the oldest record kept), to redo
    // (cursor not at the end of the newest).
    bool CanUndo() const { return !mReplaying && !mRing.IsBusy() && mRing.CanUndo(); }
    bool CanRedo() const { return !mReplaying && !mRing.IsBusy() && mRing.CanRedo(); }
    // Undoes the record before the cursor, or redoes the one at it. False when there is none,
    // while a record is open or a replay runs, and for a damaged record: that one is never
    // replayed, and the history is dropped.
    bool Undo();
    bool Redo();
    // The menu item texts: the newest undoable (redoable) record's action name in the
    // template, or the plain text when the name is empty. Rebuilt only after the history
    // changed.
    const LStr& UndoText();
    const LStr& RedoText();

    const CUndoRing& Ring() const { return mRing; }
    // The ring file's volume URL; "" when it could not be made.
    const LStr& FileUrl() const;

private:
    bool Replay(bool redo);
    void UpdateTexts();
    LStr TextFor(bool redo);
    // The stream of a new scope (null when none could be made or the scopes nest too deep).
    CUndoStrm* PushScope();
    void PopScope();

    LTimedTempFile mFile; // deletes the file after the stream has closed it
    LBufForkStream mStream;
    CUndoRing mRing;
    CUndoStrm mEditStrm; // the record model's edits are written through it
    CUndoStrm* mScopes[kUndoMaxNesting] = {}; // owned: the open scopes' streams, innermost last
    u32 mScopeDepth = 0; // may exceed kUndoMaxNesting; deeper scopes have no stream
    CUndoTexts mTexts;
    LStr mUndoText;
    LStr mRedoText;
    u32 mTextsGeneration = 0;
    u8 mTextsValid = 0;
    u8 mReplaying = 0;
};
