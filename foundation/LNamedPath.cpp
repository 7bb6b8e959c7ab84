/*
 * Finds the path in order from the cached value, the owner's value and the documents folder,
 * passing over a value in which UrlFileNameStr finds no name.
 */
#include "foundation/LNamedPath.h"

#include "foundation/FileOps.h"
#include "foundation/UrlHelpers.h"

LNamedPath::LNamedPath(const char* name, void* context, LNamedPathProc proc)
    : mName(name), mContext(context), mProc(proc ? proc : &LNamedPath::DefaultProc)
{
}

void LNamedPath::DefaultProc(void* context, u32 mode, LStr& value)
{
    LStr* stored = static_cast<LStr*>(context);
    // With a null context value stays empty, so Compute falls back to the documents folder.
    if (!stored)
        return;
    if (mode == 0)
        value = *stored;
    else if (mode == 1)
        *stored = value;
}

LStr LNamedPath::Get()
{
    if (!UrlFileNameStr(mValue).IsEmpty())
        return mValue;
    return Compute();
}

LStr LNamedPath::Compute()
{
    if (!mProc)
        return LStr();
    LStr value;
    mProc(mContext, 0, value);
    if (UrlFileNameStr(value).IsEmpty()) {
        LStr documents = DocumentsFolderUrl();
        // Returning here leaves mValue unchanged, so the next Get tries again.
        if (documents.IsEmpty())
            return LStr();
        value = JoinUrlPath(documents.CStr(), mName.CStr()).mPath;
        mProc(mContext, 1, value);
    }
    mValue = value;
    return value;
}
