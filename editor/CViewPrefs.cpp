#include "editor/CViewPrefs.h"

#include "document/Params.h"
#include "foundation/LArray.h"
#include "foundation/NumberText.h"
#include "framework/LEventNames.h"
#include "framework/LFont.h"
#include "framework/LWindow.h"

#include <cmath>

namespace {

constexpr char kFonts[] = "fonts";
constexpr char kFamily[] = "fam";
constexpr char kPoints[] = "pts";

LStr SlotName(u32 slot)
{
    return FormatInt(slot);
}

// Sizes are kept with one decimal; a size compares as it would be stored.
f64 OneDecimal(f64 size)
{
    return std::round(size * 10.0) / 10.0;
}

CRecord* SlotEntry(CRecord* record, u32 slot)
{
    return GetParamRec(GetParamRec(record, kFonts), SlotName(slot).CStr());
}

// What the font realisation asks: the user's font for a standard id.
class ViewPrefsFonts final : public LFontChoices {
public:
    bool FontFor(u32 id, LStr& family, f32& size) const override
    {
        return CViewPrefs::GetFont(id, family, size);
    }
};

const ViewPrefsFonts gFontChoices;

// Made by a static initialiser, before any window exists.
CViewPrefs& gViewPrefs = CViewPrefs::Get();

}  // namespace

CViewPrefs::CViewPrefs() : LHandler(nullptr) {}

CViewPrefs& CViewPrefs::Get()
{
    static CViewPrefs prefs;
    return prefs;
}

void CViewPrefs::SetRecord(CRecord* record)
{
    Get().mRecord = record;
    SetFontChoices(&gFontChoices);
    FlushFontCache();
    TellWindows();
}

CRecord* CViewPrefs::Record()
{
    return Get().mRecord;
}

bool CViewPrefs::GetFont(u32 slot, LStr& family, f32& size)
{
    family = LStr();
    size = kDefaultSize;
    const CRecord* entry = SlotEntry(Get().mRecord, slot);
    if (!entry)
        return false;
    family = GetParamString(entry, kFamily, "");
    size = f32(GetParamFloat(entry, kPoints, kDefaultSize));
    return !family.IsEmpty();
}

void CViewPrefs::SetFont(u32 slot, const LStr& family, f32 size)
{
    CRecord* record = Get().mRecord;
    if (!record)
        return;
    CRecord* entry = GetOrAddParamRec(GetOrAddParamRec(record, nullptr, kFonts), nullptr,
                                      SlotName(slot).CStr());
    if (!entry)
        return;
    const f64 wanted = OneDecimal(size);
    const LStr stored = GetParamString(entry, kFamily, "");
    if (LStr::Equals(stored, family) && GetParamFloat(entry, kPoints, kDefaultSize) == wanted)
        return;
    SetParam(entry, nullptr, kFamily, family);
    SetParamFloat(entry, nullptr, kPoints, 1, wanted);
    FlushFontCache();
    TellWindows();
}

void CViewPrefs::TellWindows()
{
    // A frame that lays itself out may open or close windows: take the list first and tell
    // only the windows still listed.
    LArrayOf<LWindow*> windows;
    for (LWindow* w = LWindow::NextInList(nullptr); w; w = LWindow::NextInList(w))
        windows.AppendOne(w);
    for (u32 i = 0; i < windows.Count(); ++i) {
        bool listed = false;
        for (LWindow* w = LWindow::NextInList(nullptr); w && !listed; w = LWindow::NextInList(w))
            listed = w == windows[i];
        if (!listed)
            continue;
        if (LHandler* frame = static_cast<LHandler*>(windows[i])->Next())
            DispatchEvent(LEvent::Make(CViewPrefs_Changed, &Get(), frame));
    }
}
