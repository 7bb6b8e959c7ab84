#pragma once

// The framework's side of the shared font panel (framework/FontPanel.h): the one object that
// holds the panel's owner (a reference and a callback), the modes the owner asked for and the
// current font. While it exists it is the panel's delegate; each change of the user becomes
// the current font and goes to the owner's callback with reason 2. At most one exists; it is
// made by RunFontPanel and deleted at the end of a modal run or by CloseFontPanel of its
// owner. Main thread only.

#include "framework/FontPanel.h"
#include "platform/PlatformFontPanel.h"

class MMachFontPanel final : public PlatformFontPanelDelegate {
public:
    // The one object, or null.
    static MMachFontPanel* Current();
    // Current(), else a new one made the delegate of panel; null when out of memory.
    static MMachFontPanel* Obtain(PlatformFontPanel* panel);
    // Detaches Current() from panel and deletes it.
    static void Release(PlatformFontPanel* panel);

    void SetOwner(void* ref, LFontPanelCallback callback);
    bool IsOwner(void* ref, LFontPanelCallback callback) const;
    // The three attribute bytes from the attribute flags of FontPanel.h.
    void SetAttributes(u32 flags);
    // The panel's mode mask: face 0x1, size 0x2, text colour 0x400, and always 0xFFF000FC
    // (what the panel offers anyway).
    u32 ValidModesForFontPanel() const;
    // The mode mask as the platform panel's parts.
    PlatformFontPanelModes Modes() const;

    const PlatformFont& Font() const { return mFont; }
    void SetFont(const PlatformFont& font) { mFont = font; }
    bool IsModal() const { return mModal != 0; }
    void SetModal(bool modal) { mModal = modal ? 1 : 0; }

    // The user's change: the current font becomes it and the owner's callback hears of it.
    // The callback may delete this object.
    void FontChanged(const PlatformFont& font) override;

    // A record describing the font.
    static LFontRecord RecordFor(const PlatformFont& font);

private:
    MMachFontPanel() = default;

    PlatformFont mFont; // the current font
    u8 mAttrSize = 0;
    u8 mAttrStyle = 0;
    u8 mAttrColor = 0;
    LFontPanelCallback mCB = nullptr;
    void* mRef = nullptr; // the owner's reference, not owned
    u8 mModal = 0;
};
