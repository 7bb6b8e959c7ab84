#include "foundation/LStrBuilder.h"

#include <cstring>

namespace {

// Twice the size needed, as far as a u32 reaches.
u32 Doubled(u32 need)
{
    return need > 0x7FFFFFFFu ? 0xFFFFFFFFu : 2 * need;
}

} // namespace

LStrBuilder::LStrBuilder()
{
    mInline[0] = 0;
}

LStrBuilder::~LStrBuilder() = default;

const char* LStrBuilder::CStr() const
{
    if (mLength == 0)
        return "";
    return mLength < kInlineSize ? mInline : reinterpret_cast<const char*>(mHeap.Data());
}

void LStrBuilder::Clear()
{
    mError = 0;
    mLength = 0;
    mInline[0] = 0;
}

void LStrBuilder::Reset()
{
    Clear();
    mHeap.Free();
}

void LStrBuilder::Append(const char* bytes, u32 n)
{
    u64 need64 = u64(mLength) + n + 1;
    if (need64 > 0xFFFFFFFFu) {
        mError = 1;
        return;
    }
    u32 need = u32(need64);
    if (need <= kInlineSize) {
        if (n)
            std::memcpy(mInline + mLength, bytes, n);
        mLength += n;
        mInline[mLength] = 0;
        return;
    }
    if (mLength < kInlineSize) {
        // Moving to the heap: an old block is reused when large enough; its contents are not
        // needed, so a small one is replaced rather than grown.
        if (mHeap.Size() < need && !mHeap.Resize(Doubled(need), false)) {
            mError = 1;
            return;
        }
        std::memcpy(mHeap.Data(), mInline, mLength);
    } else if (mHeap.Size() < need && !mHeap.Resize(Doubled(need), true)) {
        mError = 1;
        return;
    }
    u8* text = mHeap.Data();
    if (n)
        std::memcpy(text + mLength, bytes, n);
    mLength += n;
    text[mLength] = 0;
}
