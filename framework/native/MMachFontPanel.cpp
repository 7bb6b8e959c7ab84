/*
 * One heap object, held in gPanel, links the platform font panel to whichever owner was set last.
 * Obtain makes it and installs it as the delegate, after which a user's choice reaches
 * FontChanged, is stored, and goes to the owner as an LFontRecord. The flags given to
 * SetAttributes decide which parts Modes reports. Release ends the link and frees the object.
 */
#include "framework/native/MMachFontPanel.h"

#include "platform/PlatformFontFace.h"

#include <new>

namespace {

MMachFontPanel* gPanel = nullptr; // owned

constexpr u32 kModesAlways = 0xFFF000FC;
constexpr u32 kModeFace = 0x1;
constexpr u32 kModeSize = 0x2;
constexpr u32 kModeTextColor = 0x400;

LStr ToLStr(const std::string& text)
{
    return LStr(text.data(), u32(text.size()));
}

}  // namespace

MMachFontPanel* MMachFontPanel::Current()
{
    return gPanel;
}

MMachFontPanel* MMachFontPanel::Obtain(PlatformFontPanel* panel)
{
    if (!gPanel) {
        gPanel = new (std::nothrow) MMachFontPanel;
        if (gPanel)
            panel->SetDelegate(gPanel);
    }
    return gPanel;
}

void MMachFontPanel::Release(PlatformFontPanel* panel)
{
    MMachFontPanel* released = gPanel;
    // The global is cleared and the delegate detached before the delete, so neither leads to a
    // dead object.
    gPanel = nullptr;
    if (panel)
        panel->SetDelegate(nullptr);
    delete released;
}

void MMachFontPanel::SetOwner(void* ref, LFontPanelCallback callback)
{
    mRef = ref;
    mCB = callback;
}

bool MMachFontPanel::IsOwner(void* ref, LFontPanelCallback callback) const
{
    return mRef == ref && mCB == callback;
}

void MMachFontPanel::SetAttributes(u32 flags)
{
    mAttrSize = (flags & kFontPanelSize) ? 1 : 0;
    mAttrStyle = (flags & kFontPanelFace) ? 1 : 0;
    mAttrColor = (flags & kFontPanelTextColor) ? 1 : 0;
}

u32 MMachFontPanel::ValidModesForFontPanel() const
{
    // The three attribute bits are not part of kModesAlways, so Modes can read them back from the
    // mask. Asking for size and face adds 0x2 and 0x1 and gives 0xFFF000FF.
    u32 modes = kModesAlways;
    if (mAttrSize)
        modes |= kModeSize;
    if (mAttrStyle)
        modes |= kModeFace;
    if (mAttrColor)
        modes |= kModeTextColor;
    return modes;
}

PlatformFontPanelModes MMachFontPanel::Modes() const
{
    const u32 modes = ValidModesForFontPanel();
    PlatformFontPanelModes parts;
    parts.mFace = (modes & kModeFace) != 0;
    parts.mSize = (modes & kModeSize) != 0;
    parts.mTextColor = (modes & kModeTextColor) != 0;
    return parts;
}

void MMachFontPanel::FontChanged(const PlatformFont& font)
{
    mFont = font;
    if (!mCB)
        return;
    // The record is a local, so it stays valid if the callback deletes this object; no member may
    // be touched after the call.
    const LFontRecord record = RecordFor(mFont);
    mCB(mRef, record, kFontPanelFontChanged); // may delete this object
}

LFontRecord MMachFontPanel::RecordFor(const PlatformFont& font)
{
    const PlatformFontFace face = PlatformFontFaceOf(font);
    LFontRecord record;
    record.mName = ToLStr(face.mPostScriptName);
    record.mFamily = ToLStr(font.FamilyName());
    record.mSize = f32(font.PointSize());
    record.mBold = face.mBold ? 1 : 0;
    record.mItalic = face.mItalic ? 1 : 0;
    return record;
}
