#include "framework/FontPanel.h"

#include "framework/native/MMachFontPanel.h"
#include "platform/PlatformFontFace.h"

namespace {

// The record's font: by name, else by family, at the record's size; else the user font.
PlatformFont LookUp(const LFontRecord& record)
{
    const PlatformFont user = PlatformFont::Standard(PlatformStdFont::kApplication);
    const f64 points = record.mSize > 0 ? f64(record.mSize) : user.PointSize();
    PlatformFont font = record.mName.IsEmpty()
                            ? PlatformFont::Named(record.mFamily.CStr(), points)
                            : PlatformFontWithPostScriptName(record.mName.CStr(), points);
    return font.IsValid() ? font : user;
}

bool SameRecord(const LFontRecord& a, const LFontRecord& b)
{
    return LStr::Equals(a.mName, b.mName) && LStr::Equals(a.mFamily, b.mFamily) &&
           a.mSize == b.mSize && a.mBold == b.mBold && a.mItalic == b.mItalic;
}

}  // namespace

u32 RunFontPanel(bool modal, LFontRecord& font, void* ref, LFontPanelCallback callback, u32 flags)
{
    PlatformFontPanel* panel = PlatformFontPanel::Shared();
    // One modal run at a time; its owner keeps the panel until it ends.
    if (!panel || panel->IsRunningModal())
        return kFontPanelFailed;
    MMachFontPanel* object = MMachFontPanel::Obtain(panel);
    if (!object)
        return kFontPanelFailed;
    object->SetOwner(ref, callback);
    object->SetFont(LookUp(font));
    object->SetAttributes(flags);
    panel->SetModes(object->Modes());
    panel->SetSelectedFont(object->Font());

    if (!modal) {
        object->SetModal(false);
        panel->OrderFront();
        return kFontPanelShown;
    }
    object->SetModal(true);
    const PlatformFont start = object->Font();
    const PlatformFontPanelEnd end = panel->RunModal();
    // CloseFontPanel of the owner may have ended the run; the object is gone then.
    object = MMachFontPanel::Current();
    if (!object)
        return kFontPanelRunEnded;
    if (end == PlatformFontPanelEnd::kAccepted) {
        font = MMachFontPanel::RecordFor(object->Font());
        MMachFontPanel::Release(panel);
        panel->OrderOut();
        return kFontPanelRunEnded;
    }
    const LFontRecord before = MMachFontPanel::RecordFor(start);
    const bool changed = !SameRecord(before, MMachFontPanel::RecordFor(object->Font()));
    panel->SetSelectedFont(start);
    MMachFontPanel::Release(panel);
    panel->OrderOut();
    // The owner heard of the changes as they were made; it hears of the way back too.
    if (changed && callback)
        callback(ref, before, kFontPanelFontChanged);
    return kFontPanelRunEnded;
}

void CloseFontPanel(void* ref, LFontPanelCallback callback)
{
    MMachFontPanel* object = MMachFontPanel::Current();
    if (!object || !object->IsOwner(ref, callback))
        return;
    PlatformFontPanel* panel = PlatformFontPanel::Shared();
    MMachFontPanel::Release(panel);
    if (panel)
        panel->OrderOut();
}
