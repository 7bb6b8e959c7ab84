#pragma once

// Scopes that make several record edits one undo step. Declare the scope before the edits;
// the step closes when the scope ends. With a null context, or when no undo service answers
// for it (also while the queue replays), a scope does nothing and the edits still happen.
//
// Main thread only.

#include "document/CUndoService.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LHandler;

// One undo group: the records written while it lives are undone and redone as one step.
class CUndoGroup {
public:
    explicit CUndoGroup(LHandler* context, const LStr& actionName = LStr());
    ~CUndoGroup();
    CUndoGroup(const CUndoGroup&) = delete;
    CUndoGroup& operator=(const CUndoGroup&) = delete;

private:
    CUndoService* mService; // not owned; null when no group was opened
};

// One composite step (CUndoService::BeginComposite): replay is the operation's own replay
// function (which calls ReplayUndoStep, CUndoStrm.h); mode is kUndoMerge when the step
// repeats the previous one on the same target, else kUndoNewRecord.
class CUndoCompositeStep {
public:
    CUndoCompositeStep(LHandler* context, CUndoReplay replay, u8 mode,
                       const LStr& actionName = LStr());
    ~CUndoCompositeStep();
    CUndoCompositeStep(const CUndoCompositeStep&) = delete;
    CUndoCompositeStep& operator=(const CUndoCompositeStep&) = delete;

private:
    CUndoService* mService; // not owned; null when no step was opened
};
