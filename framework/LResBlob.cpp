/*
 * The constructor's request comes back through the source into Load, which copies the current
 * file's resource into the blob's own buffer.
 */
#include "framework/LResBlob.h"

#include "framework/LResFiles.h"

LResBlob::LResBlob(const LResId& id, LResSource* source, u32 type) : mType(type)
{
    LoadResourceRequest(*this, id, source);
}

bool LResBlob::Load(i32, const LResId& id)
{
    LResHandle handle = GetResourceHandle(mType, id);
    if (!handle)
        return false;
    if (!mBuffer.Assign(handle.Data(), handle.Size()))
        mBuffer.Free();
    return true;
}
