#include "framework/LStrListRes.h"

#include "framework/LResFiles.h"

#include <cstring>
#include <new>

namespace {

const u8* FindNul(const u8* bytes, u32 n)
{
    return n ? static_cast<const u8*>(std::memchr(bytes, 0, n)) : nullptr;
}

} // namespace

bool LStrListRes::Load(i32, const LResId& id)
{
    LResHandle handle = GetResourceHandle(mType, id);
    if (!handle)
        return false;
    mHandle = handle;
    const u8* data = mHandle.Data();
    static_assert(kResStrListCountSize == 2);
    mCount = mHandle.Size() >= kResStrListCountSize ? (u32(data[0]) << 8) | data[1] : 0;
    mCursorIndex = 0;
    mCursorOffset = kResStrListCountSize;
    return true;
}

LStr LStrListRes::GetString(u32 n)
{
    if (n >= mCount)
        return LStr();
    if (mCursorIndex > n) {
        mCursorIndex = 0;
        mCursorOffset = kResStrListCountSize;
    }
    LHandleLocker lock(&mHandle);
    const u8* data = lock.Data();
    u32 size = lock.Size();
    // The cursor stands at a string start within the bytes: a count of at least 1 means the
    // bytes hold the two count bytes, and each step lands just after a NUL.
    while (mCursorIndex < n) {
        const u8* end = FindNul(data + mCursorOffset, size - mCursorOffset);
        if (!end)
            return LStr(); // the bytes end before string n
        mCursorOffset = u32(end - data) + 1;
        ++mCursorIndex;
    }
    const u8* start = data + mCursorOffset;
    const u8* end = FindNul(start, size - mCursorOffset);
    u32 length = end ? u32(end - start) : size - mCursorOffset;
    return LStr(reinterpret_cast<const char*>(start), length);
}

bool LoadStrList(LRefOf<LStrListHolder>& holder, u32 type, const LResId& id,
                 LResSource* source)
{
    holder.Assign(new (std::nothrow) LStrListHolder(type));
    if (!holder)
        return false;
    return LoadResourceRequest(holder->List(), id, source);
}

LStr GetStrListString(const LRefOf<LStrListHolder>& holder, u32 n)
{
    return holder ? holder->List().GetString(n) : LStr();
}

u32 GetStrListCount(const LRefOf<LStrListHolder>& holder)
{
    return holder ? holder->List().Count() : 0;
}
