#include "framework/LDrawContext.h"

void LDrawContext::Init()
{
    Release();
    mContentView = nullptr;
    mOrigin = {};
    mBackOrigin = {};
}

void LDrawContext::Release()
{
    mVisible.Release();
    mWindowColor.Release();
    mBackColor.Release();
}
