#pragma once

// Finding the undo service from an undo context. A CUndoFind sends "CUndoStrm_Find" on its
// own behalf to the context; the handler that serves undo for that chain (the document's undo
// queue) calls Answer on the event's sender and consumes the event. Every sender of
// "CUndoStrm_Find" is a CUndoFind, so the queue's own streams derive from it too. While the
// queue replays it consumes the event without answering: edits made by a replay record
// nothing. An event that nobody answers comes back to the finder and ends there.
//
// Main thread only.

#include "document/Forward.h"
#include "framework/LHandler.h"

class CUndoFind : public LHandler {
public:
    // context: the undo context (not owned); null finds nothing.
    explicit CUndoFind(LHandler* context) : LHandler(context) {}

    // Called by the answering handler; service is not owned.
    virtual void Answer(CUndoService* service) { mService = service; }

    // Sends "CUndoStrm_Find" along the context's chain; the answer, or null.
    CUndoService* Find();

private:
    CUndoService* mService = nullptr; // not owned
};

// The undo service that answers for context, or null (null context, or nobody answered).
CUndoService* FindUndoService(LHandler* context);
