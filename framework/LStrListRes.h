#pragma once

// String lists: the resource format of 'CST#', 'TLYO', 'TMNB' and 'TMNU' resources, a
// big-endian u16 count at offset 0 and then that many NUL-terminated UTF-8 strings, numbered
// from 0.
//
// LStrListRes reads the strings in place from the resource bytes, which it keeps for its life.
// A cursor remembers the last string found, so reading the strings in increasing order is one
// pass over the data; reading backwards starts again at string 0. Reading never leaves the
// resource's bytes: a string that the bytes do not hold (a count larger than the data) is "",
// and a last string without its NUL ends with the bytes. Lists are shared through LRef holders
// of an LStrListHolder. Main thread only.

#include "framework/LResHandle.h"
#include "framework/LResSource.h"

#include "foundation/LRef.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "platform/PlatformResFileFormat.h"

class LStrListRes final : public LResRequest {
public:
    explicit LStrListRes(u32 type) : mType(type) {}

    // Takes the resource's handle; count from its first two bytes, cursor at string 0
    // (the layout of platform/PlatformResFileFormat.h).
    bool Load(i32 refNum, const LResId& id) override;

    // String n; "" when n is not below the count or the bytes do not hold it.
    LStr GetString(u32 n);
    u32 Count() const { return mCount; }
    u32 Type() const { return mType; }

private:
    u32 mCount = 0;
    u32 mCursorIndex = 0;  // the string the cursor stands at
    u32 mCursorOffset = kResStrListCountSize; // byte offset of string mCursorIndex
    u32 mType;
    LResHandle mHandle; // null until loaded
};

// A counted holder of one string list.
class LStrListHolder final : public LRefCounted {
public:
    explicit LStrListHolder(u32 type) : mList(type) {}

    LStrListRes& List() { return mList; }

private:
    LStrListRes mList;
};

// Makes a new holder with a list of that type, loads it through LoadResourceRequest and stores
// it in holder, also when the resource was not found (the list is then empty). holder holds
// null only when memory ran out. True when the resource was found.
bool LoadStrList(LRefOf<LStrListHolder>& holder, u32 type, const LResId& id,
                 LResSource* source = nullptr);
// String n of the list; "" without a holder or when n is not below the count.
LStr GetStrListString(const LRefOf<LStrListHolder>& holder, u32 n);
// The count; 0 without a holder.
u32 GetStrListCount(const LRefOf<LStrListHolder>& holder);
