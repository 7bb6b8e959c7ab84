#pragma once

// A mouse cursor made from a 'TPNG' resource, whose optional private chunk "hsPT" gives the
// hot spot (its first four bytes: u16 x, u16 y, big-endian; (0, 0) without it), or else, when
// no such image exists, from the desktop cursor of the resource's name
// (platform/PlatformCursor.h lists the names). Any other name gives an invalid cursor, for
// which the users fall back to the arrow. Main thread only.

#include "foundation/LRef.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/LResSource.h"
#include "platform/PlatformCursor.h"

class LCursorRes : public LRefCounted, public LResRequest {
public:
    // Records the id (the name is copied); source null: the global chain.
    explicit LCursorRes(const LResId& id, LResSource* source = nullptr);

    virtual bool IsValid() const { return mCursor.IsValid(); }
    // Makes it the cursor of the program's windows (nothing when invalid).
    virtual void Set() const { mCursor.Set(); }
    // Makes the cursor as described above; IsValid afterwards.
    virtual bool Load();
    const PlatformCursor& Cursor() const { return mCursor; }

    // The resource-load callback: the image and its hot spot.
    bool Load(i32 refNum, const LResId& id) override;

private:
    u32 mNumber;
    LStr mName;
    LResSource* mSource; // not owned
    PlatformCursor mCursor;
};
