/*
 * Builds a cursor in two stages. The parameterless Load sends a resource request, which may come
 * back through the other Load with a PNG and its hot spot; if no valid cursor results, a named
 * resource falls back to the desktop cursor of that name.
 */
#include "framework/LCursorRes.h"

#include "foundation/LBufStream.h"
#include "foundation/LPngChunkReader.h"
#include "framework/LResFiles.h"

namespace {

constexpr u32 kPngType = FourCC("TPNG");
constexpr u32 kHotSpotChunk = FourCC("hsPT");

// The hot spot of the "hsPT" chunk; (0, 0) without one (or with one too short to hold it).
PlatformPoint HotSpotOf(const u8* data, u32 size)
{
    LBufStream stream;
    stream.InitOnBuffer(const_cast<u8*>(data), size); // only read
    LPngChunkReader chunks(stream);
    while (chunks.Next()) {
        if (chunks.Type() != kHotSpotChunk)
            continue;
        u8 b[4];
        u64 got = sizeof b;
        if (chunks.Length() >= sizeof b)
            stream.Read(b, got);
        // A short chunk or a short read ends the search, so a later chunk of the same type is not
        // tried.
        if (chunks.Length() < sizeof b || got != sizeof b)
            break;
        // Bytes 0, 16, 1, 4 give x = 16 and y = 256 + 4 = 260.
        return {i32((u32(b[0]) << 8) | b[1]), i32((u32(b[2]) << 8) | b[3])};
    }
    return {0, 0};
}

}  // namespace

LCursorRes::LCursorRes(const LResId& id, LResSource* source)
    : mNumber(id.mNumber), mName(id.mName), mSource(source)
{
}

bool LCursorRes::Load()
{
    // Reset first, so a failed reload does not keep the previous cursor.
    mCursor = PlatformCursor();
    const LResId id(mNumber, mName.IsEmpty() ? nullptr : mName.CStr());
    LoadResourceRequest(*this, id, mSource);
    if (!mCursor.IsValid() && !mName.IsEmpty())
        mCursor = PlatformCursor::FromName(mName.CStr());
    return IsValid();
}

bool LCursorRes::Load(i32, const LResId& id)
{
    const LResHandle handle = GetResourceHandle(kPngType, id);
    if (!handle)
        return false;
    mCursor = PlatformCursor::FromPng(handle.Data(), handle.Size(),
                                      HotSpotOf(handle.Data(), handle.Size()));
    return true;
}
