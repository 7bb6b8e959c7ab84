/*
 * Empties a compiled module and finds its functions by name.
 */
#include "framework/LScriptModule.h"

#include <cstring>

void LScriptModule::Clear()
{
    mFunctions.DeleteAll();
    mGlobals.Clear();
    mMemberNames.Clear();
}

LScriptFunc* LScriptModule::FindFunc(const char* name, u32 length) const
{
    for (LScriptFunc* f = mFunctions.Front(); f; f = SSListOf<LScriptFunc>::Next(f)) {
        // Equal lengths keep memcmp inside both names; length 0 matches without reading name.
        if (f->mName.Length() == length && (length == 0 || !std::memcmp(f->mName.CStr(), name, length)))
            return f;
    }
    return nullptr;
}
