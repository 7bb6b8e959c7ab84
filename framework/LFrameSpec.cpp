/*
 * Fills the creation records of frames and controls; each initialiser writes every field, so a
 * record can be reused without traces of its earlier contents.
 */
#include "framework/LFrameSpec.h"

void LFrameSpec::InitChild()
{
    Init(kOrdinaryWindow, nullptr);
}

void LFrameSpec::Init(u32 kind, LWindowStyle* style)
{
    InitOwned(kind, style, nullptr);
}

void LFrameSpec::InitOwned(u32 kind, LWindowStyle* style, LWindowOwned* owned)
{
    mKind = kind;
    mStyle.Assign(style);
    mOwned = owned;
}

const LFrameSpec& DefaultFrameSpec()
{
    static const LFrameSpec spec;
    return spec;
}

void LCtlSpec::Init(u32 value, const LFont& font)
{
    mMode = kOwnView;
    mValue = value;
    mView = nullptr;
    mFont = font;
}

void LCtlSpec::InitAdopt(void* view, u32 value, const LFont& font)
{
    mMode = kAdoptView;
    mValue = value;
    mView = view;
    mFont = font;
}

const LCtlSpec& DefaultCtlSpec()
{
    // Made on the first call, when the standard font is fetched; the lambda completes the record
    // before it becomes const.
    static const LCtlSpec spec = [] {
        LCtlSpec made;
        LFont standard;
        GetStdFont(standard, 0);
        made.Init(0, standard);
        return made;
    }();
    return spec;
}
