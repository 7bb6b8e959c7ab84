#pragma once

// The view preferences: the font family and size the user chose for each of the four standard
// fonts (framework/LFont.h, ids 0 to 3, the "slots"). They live in the preference record's
// view list ('PREF' field 1, a parameter list) as
//
//   "fonts" = { "0" = { "fam" = family, "pts" = size with one decimal }, "1" = ..., ... }
//
// A slot is set when its family is not empty; a missing "pts" reads as 12. The font
// realisation asks here each time it makes a font of a slot (SetFontChoices), so a change
// reaches every text after FlushFontCache.
//
// CViewPrefs is one static handler (next null): it is the sender of "CViewPrefs_Changed",
// which goes to the frame of every window in the window list when the record is given or a
// font changes, so that each window lays itself out again with the new fonts.
//
// Without a record, reads answer "not set" and writes do nothing. The record is not owned; the
// application gives it at start and keeps it to the end. Main thread only.

#include "document/Forward.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/LHandler.h"

class CViewPrefs : public LHandler {
public:
    // The number of font slots, and the size of a slot without "pts".
    static constexpr u32 kSlotCount = 4;
    static constexpr f32 kDefaultSize = 12.0f;

    // The one view preferences handler.
    static CViewPrefs& Get();

    // The record becomes the view preferences (null: none); every font realises again and
    // every window is told.
    static void SetRecord(CRecord* record);
    static CRecord* Record();

    // The slot's family ("" when missing) and size (12 when missing); false when there is no
    // record, no "fonts" or no entry for the slot, else whether the family is not empty.
    static bool GetFont(u32 slot, LStr& family, f32& size);
    // Stores the slot's family (an empty family removes it) and size (one decimal); when that
    // changes what is stored, every font realises again and every window is told. Nothing
    // without a record.
    static void SetFont(u32 slot, const LStr& family, f32 size);

    // "CViewPrefs_Changed" from the view preferences to the frame of every window, in the
    // window list's order.
    static void TellWindows();

private:
    CViewPrefs();
    CRecord* mRecord = nullptr;  // not owned
};
