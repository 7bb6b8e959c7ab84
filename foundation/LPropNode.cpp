#include "foundation/LPropNode.h"

LPropNode::LPropNode(LPropNode& parent, const char* key) : mBackend(&parent)
{
    if (!parent.mHandle)
        return;
    mHandle = parent.IsWritable() ? parent.CreateChild(parent.mHandle, key)
                                  : parent.OpenChild(parent.mHandle, key);
}

LPropNode::~LPropNode()
{
    if (mHandle && mBackend)
        mBackend->CloseChild(mHandle);
}

bool LPropNode::IsWritable()
{
    return mBackend && mBackend->IsWritable();
}

LPropHandle LPropNode::CreateChild(LPropHandle dict, const char* key)
{
    return mBackend ? mBackend->CreateChild(dict, key) : nullptr;
}

LPropHandle LPropNode::OpenChild(LPropHandle dict, const char* key)
{
    return mBackend ? mBackend->OpenChild(dict, key) : nullptr;
}

void LPropNode::CloseChild(LPropHandle child)
{
    if (mBackend)
        mBackend->CloseChild(child);
}

void LPropNode::Remove(LPropHandle dict, const char* key)
{
    if (mBackend)
        mBackend->Remove(dict, key);
}

bool LPropNode::GetData(LPropHandle dict, const char* key, void* buffer, u32& size)
{
    if (mBackend)
        return mBackend->GetData(dict, key, buffer, size);
    size = 0;
    return false;
}

bool LPropNode::GetString(LPropHandle dict, const char* key, LStr& out)
{
    return mBackend && mBackend->GetString(dict, key, out);
}

void LPropNode::SetData(LPropHandle dict, const char* key, const void* bytes, u32 n)
{
    if (mBackend)
        mBackend->SetData(dict, key, bytes, n);
}

void LPropNode::SetString(LPropHandle dict, const char* key, const char* text)
{
    if (mBackend)
        mBackend->SetString(dict, key, text);
}

void LPropNode::Remove(const char* key)
{
    if (mHandle)
        Remove(mHandle, key);
}

bool LPropNode::GetData(const char* key, void* buffer, u32& size)
{
    if (mHandle)
        return GetData(mHandle, key, buffer, size);
    size = 0;
    return false;
}

bool LPropNode::GetString(const char* key, LStr& out)
{
    return mHandle && GetString(mHandle, key, out);
}

void LPropNode::SetData(const char* key, const void* bytes, u32 n)
{
    if (mHandle)
        SetData(mHandle, key, bytes, n);
}

void LPropNode::SetString(const char* key, const char* text)
{
    if (mHandle)
        SetString(mHandle, key, text);
}
