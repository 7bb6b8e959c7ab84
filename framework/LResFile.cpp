/*
 * Runs a request with its own file current, then restores the previous selection, found or not.
 */
#include "framework/LResFile.h"

#include "framework/LResFiles.h"

bool LResFile::Load(LResRequest& request, const LResId& id)
{
    i32 saved = CurrentResFile();
    SelectResFile(mRefNum);
    bool found = request.Load(mRefNum, id);
    SelectResFile(saved);
    return found;
}

u32 LResFile::GetLanguage()
{
    return kResLanguageUS;
}
