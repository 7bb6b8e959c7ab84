/*
 * Finds a pair of replay function and context kind by linear search in a fixed array, where index
 * i stands for id i + 1 and nothing is ever removed.
 */
#include "document/CUndoReplayTable.h"

namespace {

struct ReplayEntry {
    CUndoReplay mReplay;
    u8 mContextKind;
};

ReplayEntry gReplays[kUndoReplayLimit] = {}; // id - 1 -> function and context kind
u32 gReplayCount = 0;

} // namespace

u32 UndoReplayId(CUndoReplay replay, u8 contextKind)
{
    if (!replay)
        return 0;
    for (u32 i = 0; i < gReplayCount; ++i) {
        if (gReplays[i].mReplay == replay && gReplays[i].mContextKind == contextKind)
            return i + 1;
    }
    // A full table refuses only new pairs; those already listed returned their ids in the loop
    // above.
    if (gReplayCount == kUndoReplayLimit)
        return 0;
    gReplays[gReplayCount++] = {replay, contextKind};
    return gReplayCount;
}

CUndoReplay UndoReplayAt(u32 id)
{
    if (id == 0 || id > gReplayCount)
        return nullptr;
    return gReplays[id - 1].mReplay;
}

u8 UndoReplayContextKind(u32 id)
{
    if (id == 0 || id > gReplayCount)
        return kUndoContextNone;
    return gReplays[id - 1].mContextKind;
}
