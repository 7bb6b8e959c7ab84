#include "framework/LTextRes.h"

#include "framework/LResFiles.h"

#include "foundation/LBufStream.h"
#include "foundation/LStrBuilder.h"
#include "foundation/LUtf8TextStream.h"

namespace {

constexpr u32 kChunk = 256; // bytes read and appended at a time

} // namespace

LTextRes::LTextRes(const LResId& id, LResSource* source, u32 type) : mType(type)
{
    LoadResourceRequest(*this, id, source);
}

bool LTextRes::Load(i32, const LResId& id)
{
    LResHandle handle = GetResourceHandle(mType, id);
    if (!handle)
        return false;
    LBufStream stream;
    // The stream is only read; it takes a writable pointer because it can also be written.
    stream.InitOnBuffer(const_cast<u8*>(handle.Data()), handle.Size());
    LUtf8TextStream reader(stream);
    LStrBuilder text;
    char chunk[kChunk];
    for (u32 n; (n = reader.Read(chunk, kChunk)) != 0;)
        text.Append(chunk, n);
    mText = LStr(text.CStr(), text.Length());
    return true;
}
