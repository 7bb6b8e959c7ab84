#pragma once

// A text resource ('TTXT'): the whole resource decoded as UTF-8 into one string; a leading
// byte order mark is dropped. Loads when constructed; a resource that is not found leaves the
// text empty. Keeps no handle. Main thread only.

#include "framework/LResSource.h"

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LTextRes final : public LResRequest {
public:
    // source null: the global chain.
    LTextRes(const LResId& id, LResSource* source, u32 type);

    bool Load(i32 refNum, const LResId& id) override;

    const LStr& Text() const { return mText; }
    u32 Type() const { return mType; }

private:
    u32 mType;
    LStr mText; // empty until loaded
};
