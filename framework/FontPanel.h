#pragma once

// The shared font panel: lets the user pick a font for a font record and reports every change
// to a callback. One panel serves the whole process; its owner is the last caller of
// RunFontPanel (a reference and a callback) until CloseFontPanel of that owner.
//
// Modeless (RunFontPanel returns kFontPanelShown): the panel shows the record's font and
// follows each later RunFontPanel, which shows that caller's font without reporting it; every
// change the user makes goes to the owner's callback. Modal (kFontPanelRunEnded): the call
// returns when the user has answered; changes are reported meanwhile, OK writes the chosen
// font into the record, Cancel leaves the record as it was and reports the starting font again
// when the user had changed it. Main thread only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

// A font as the panel takes and gives it.
struct LFontRecord {
    LStr mName;   // the PostScript name of the face; empty: the family's usual face
    LStr mFamily;
    f32 mSize = 0; // points; 0 or less: the user font's size
    u8 mBold = 0;
    u8 mItalic = 0;
};

// Attribute flags: what the panel offers besides the families.
constexpr u32 kFontPanelSize = 1;
constexpr u32 kFontPanelFace = 2;
constexpr u32 kFontPanelTextColor = 4; // a text colour (not part of the record, so not reported)

// The reason given to the callback: always this one.
constexpr u32 kFontPanelFontChanged = 2;
using LFontPanelCallback = void (*)(void* ref, const LFontRecord& font, u32 reason);

// The results of RunFontPanel.
constexpr u32 kFontPanelRunEnded = 0;
constexpr u32 kFontPanelFailed = 1; // no panel, out of memory, or a modal run going on
constexpr u32 kFontPanelShown = 2;

// Shows the panel with the record's font (looked up by name, else by family, at the record's
// size; the user font of its usual size when there is no such font), owned by ref and
// callback from now on.
u32 RunFontPanel(bool modal, LFontRecord& font, void* ref, LFontPanelCallback callback, u32 flags);
// When ref and callback own the panel: it is put away and has no owner (a modal run ends as
// cancelled, and its record is left alone). Owners call it when they go or close their dialog.
void CloseFontPanel(void* ref, LFontPanelCallback callback);
