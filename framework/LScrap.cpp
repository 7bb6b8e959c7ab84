/*
 * Keeps the object last put on the clipboard beside the clipboard itself. Reads try the kept
 * flavour first and fall back to the clipboard, and a change reported as not the program's own
 * drops what is kept. LTextScrap reaches the clipboard through gScrap, so its clipboard calls
 * return false while that is null.
 */
#include "framework/LScrap.h"

#include "foundation/StrHelpers.h"

#include <string>

LScrap* gScrap = nullptr;

bool LTextScrap::HasOnPasteboard()
{
    return gScrap && gScrap->Clipboard().HasText();
}

bool LTextScrap::ReadFromPasteboard()
{
    std::string text;
    // mText is replaced only after a successful read; on failure it keeps its old text.
    if (!gScrap || !gScrap->Clipboard().ReadText(text))
        return false;
    mText.InitBytes(text.data(), u32(text.size()));
    return true;
}

bool LTextScrap::WriteToPasteboard()
{
    if (mText.IsEmpty() || !gScrap)
        return false;
    PlatformMimeData data;
    data.SetText(mText.CStr(), mText.Length());
    return gScrap->Clipboard().Set(data);
}

bool LTextScrap::AcceptFrom(const LScrapFlavor& other)
{
    // Must precede the downcast below, which relies on equal type names meaning the same class.
    if (!StrEq(other.TypeName(), kTypeName))
        return false;
    mText = static_cast<const LTextScrap&>(other).mText;
    return true;
}

bool PutBlobOnGeneralPasteboard(const LScrapData& data, PlatformClipboard& clipboard)
{
    PlatformMimeData out;
    const bool flagged = WriteScrapItems(data, out);
    clipboard.Set(out);
    return flagged;
}

LScrap::LScrap() : mClipboard(ClipboardChanged, this)
{
    mAccessor.SetSource(&mClipboard);
}

LScrap::~LScrap()
{
    DropKept();
}

bool LScrap::HasType(const LScrapType& type)
{
    mAccessor.SetSource(&mClipboard);
    return mAccessor.HasType(type);
}

void LScrap::SetContent(LScrapData* data)
{
    delete mContent;
    mContent = nullptr;
    if (data)
        PutBlobOnGeneralPasteboard(*data, mClipboard);
    if (mData)
        mData->Release();
    mData = data;
}

void LScrap::Put(LScrapFlavor* flavor)
{
    // Must run before mContent is set, since it deletes whatever mContent points to.
    DropKept();
    mContent = flavor;
    if (flavor)
        flavor->WriteToPasteboard();
}

bool LScrap::HasFlavor(LScrapFlavor& flavor)
{
    if (mContent && StrEq(mContent->TypeName(), flavor.TypeName()))
        return true;
    return flavor.HasOnPasteboard();
}

bool LScrap::Read(LScrapFlavor& flavor)
{
    // A kept flavour of another kind refuses here, and the clipboard is read instead.
    if (mContent && flavor.AcceptFrom(*mContent))
        return true;
    return flavor.ReadFromPasteboard();
}

void LScrap::Clear()
{
    DropKept();
}

void LScrap::DropKept()
{
    delete mContent;
    mContent = nullptr;
    if (mData)
        mData->Release();
    mData = nullptr;
}

// With own set nothing is dropped, so the program's own write does not delete the object it keeps.
void LScrap::ClipboardChanged(void* self, bool own)
{
    // What was kept is no longer what the clipboard holds.
    if (!own)
        static_cast<LScrap*>(self)->DropKept();
}
