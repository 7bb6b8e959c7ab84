#pragma once

// A raw resource ('TRAW', 'TPNG' ...): a copy of the resource's bytes in a buffer of exactly
// that size. Loads when constructed. A resource that is not found leaves the buffer empty; one
// that is found counts as found also when the copy could not be made (the buffer is then
// empty). Keeps no handle. Main thread only.

#include "framework/LResSource.h"

#include "foundation/LByteBuf.h"
#include "foundation/LTypes.h"

class LResBlob final : public LResRequest {
public:
    // source null: the global chain.
    LResBlob(const LResId& id, LResSource* source, u32 type);

    bool Load(i32 refNum, const LResId& id) override;

    const LByteBuf& Buffer() const { return mBuffer; }
    LByteBuf& Buffer() { return mBuffer; }
    u32 Type() const { return mType; }

private:
    u32 mType;
    LByteBuf mBuffer; // owns its block
};
