#include "document/CUndoReplayTable.h"

namespace {

CUndoReplay gReplays[kUndoReplayLimit] = {}; // id - 1 -> function
u32 gReplayCount = 0;

} // namespace

u32 UndoReplayId(CUndoReplay replay)
{
    if (!replay)
        return 0;
    for (u32 i = 0; i < gReplayCount; ++i) {
        if (gReplays[i] == replay)
            return i + 1;
    }
    if (gReplayCount == kUndoReplayLimit)
        return 0;
    gReplays[gReplayCount++] = replay;
    return gReplayCount;
}

CUndoReplay UndoReplayAt(u32 id)
{
    if (id == 0 || id > gReplayCount)
        return nullptr;
    return gReplays[id - 1];
}
