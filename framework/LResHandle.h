#pragma once

// The bytes of one resource of an open resource file.
//
// A handle keeps the memory of its file alive, so its bytes stay valid while the handle lives,
// also after the file was closed; copies share that memory. Resource bytes never move and are
// never purged, so reading them needs no more than holding a handle; LHandleLocker keeps the
// locked-scope form of the readers and holds a handle for the scope. Main thread only.

#include "foundation/LRef.h"
#include "foundation/LTypes.h"

class LResHandle {
public:
    LResHandle() = default; // the null handle
    // keeper (counted) owns the memory that data points into.
    LResHandle(LRefCounted* keeper, const u8* data, u32 size)
        : mKeeper(keeper), mData(data), mSize(size)
    {
    }

    bool IsNull() const { return mData == nullptr; }
    explicit operator bool() const { return mData != nullptr; }
    const u8* Data() const { return mData; }
    u32 Size() const { return mSize; }

    // Makes this the null handle.
    void Release()
    {
        mKeeper.Release();
        mData = nullptr;
        mSize = 0;
    }

private:
    LRef mKeeper;              // counted; keeps mData valid
    const u8* mData = nullptr; // into the keeper's memory; null for the null handle
    u32 mSize = 0;
};

// The data and size of a handle for the scope of the locker; a null handle gives an empty
// locker (no data, size 0).
class LHandleLocker {
public:
    explicit LHandleLocker(const LResHandle* handle)
    {
        if (handle)
            mHandle = *handle;
    }
    LHandleLocker(const LHandleLocker&) = delete;
    LHandleLocker& operator=(const LHandleLocker&) = delete;

    const u8* Data() const { return mHandle.Data(); }
    u32 Size() const { return mHandle.Size(); }

private:
    LResHandle mHandle; // a copy: the bytes cannot go while locked
};
