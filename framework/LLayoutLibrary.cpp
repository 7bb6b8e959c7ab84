/*
 * Fills the variable and text tables from the first interpreter it is applied to and loads those
 * tables into each later one.
 */
#include "framework/LLayoutLibrary.h"

#include "framework/LResSource.h"
#include "framework/LStrListRes.h"

LLayoutLibrary::~LLayoutLibrary()
{
    mVars.DeleteAll();
    mTexts.DeleteAll();
}

LLayoutLibrary& LLayoutLibrary::Shared()
{
    static LLayoutLibrary library;
    return library;
}

void LLayoutLibrary::Apply(LScriptInterp& interp)
{
    if (mLoaded) {
        interp.LoadTables(mVars, mTexts);
        return;
    }
    LRefOf<LStrListHolder> list;
    LoadStrList(list, FourCC("TLYO"), LResId("STDLAYOUT"), mSource);
    interp.RunScript(GetStrListString(list, 0));
    // The first interpreter keeps its own tables; the library takes copies.
    CopyScriptVars(interp.Variables(), mVars);
    CopyScriptTexts(interp.TextFunctions(), mTexts);
    mLoaded = true;
}
