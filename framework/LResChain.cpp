/*
 * Answers a request by trying the sources newest first, so a later source overrides an earlier one
 * holding the same resource.
 */
#include "framework/LResChain.h"

LResChain* gResChain = nullptr;

void LResChain::AddSource(LResSource* source)
{
    if (source)
        mSources.AppendOne(source);
}

bool LResChain::Load(LResRequest& request, const LResId& id)
{
    // i is unsigned, so it counts from Count() down to 1 and indexes i - 1; an empty chain skips
    // the loop.
    for (u32 i = mSources.Count(); i > 0; --i) {
        if (mSources[i - 1]->Load(request, id))
            return true;
    }
    return false;
}

u32 LResChain::GetLanguage()
{
    for (u32 i = mSources.Count(); i > 0; --i) {
        u32 language = mSources[i - 1]->GetLanguage();
        if (language != kResLanguageUS)
            return language;
    }
    return kResLanguageUS;
}

bool LoadResourceRequest(LResRequest& request, const LResId& id, LResSource* source)
{
    if (source)
        return source->Load(request, id);
    if (gResChain)
        return gResChain->Load(request, id);
    return false;
}
