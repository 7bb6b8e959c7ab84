#pragma once

// A request from outside the framework, carried as the sender of its own event:
// "CExtCmd_Open" (documents to open, sent to the main loop) or "CExtCmd_AE" (an outside
// event no handler acts on, sent to the application). The sender of "CExtCmd_AE" marks the
// command pending; when the event comes back unhandled the command clears the mark and
// consumes it. This platform has no outside event descriptors, so the command carries none.
// Main thread only.

#include "foundation/LStr.h"
#include "foundation/LStrArray.h"
#include "foundation/LTypes.h"
#include "framework/LHandler.h"

class CExtCmd : public LHandler {
public:
    // next is null.
    explicit CExtCmd(const LStr& command);
    ~CExtCmd() override;

    const LStr& Command() const { return mCommand; }

    // Appends a volume URL string; false when the list cannot grow.
    bool AddFile(const LStr& url);
    u32 FileCount() const { return mFiles.Count(); }
    // False when i is not below the count; else copies file i to *out.
    bool GetFile(u32 i, LStr* out) const;

    void SetPending(bool pending) { mPending = pending ? 1 : 0; }
    bool IsPending() const { return mPending != 0; }

    // Its own "CExtCmd_AE" coming back: clears pending and consumes it; else the default.
    LEvent HandleEvent(LEvent event) override;

private:
    LStr mCommand;
    LStrArray mFiles;
    u8 mPending = 0;
};
