/*
 * The operations look up their field in the record's class by code and then work on the list by
 * index. FieldNamed turns a null record, a record without a class and a missing field into the
 * same -1, which callers answer with an empty result. References are found by a linear walk from
 * the front, so the first of several with the same path wins. An index holds only until the next
 * insertion, move or deletion.
 */
#include "framework/documents/DocList.h"

#include "document/CPrefRecords.h"
#include "document/CRecord.h"
#include "document/CRecordClass.h"
#include "document/PrefValues.h"
#include "foundation/StrHelpers.h"

namespace {

constexpr u32 kDlst = FourCC("Dlst");
constexpr u32 kDdcs = FourCC("Ddcs");

// The index of the field with the code, or -1 (also for a null record).
i32 FieldNamed(const CRecord* record, u32 code)
{
    return record && record->mClass ? FindFieldIndex(record->mClass, code) : -1;
}

} // namespace

LStr GetLastFolder(const CRecord* prefs)
{
    const i32 field = FieldNamed(prefs, kDlst);
    return field < 0 ? LStr() : GetStringField(prefs, u8(field));
}

void SetLastFolder(CRecord* prefs, const LStr& path)
{
    const i32 field = FieldNamed(prefs, kDlst);
    if (field >= 0)
        SetStringField(prefs, nullptr, u8(field), path, false);
}

u32 DocRefCount(const CRecord* prefs)
{
    const i32 field = FieldNamed(prefs, kDdcs);
    return field < 0 ? 0 : GetListCount(prefs, u8(field));
}

CRecord* DocRefAt(const CRecord* prefs, u32 index)
{
    const i32 field = FieldNamed(prefs, kDdcs);
    return field < 0 ? nullptr : GetListItem(prefs, u8(field), index);
}

i32 FindDocIndex(const CRecord* prefs, const LStr& path)
{
    if (path.IsEmpty())
        return -1;
    const u32 count = DocRefCount(prefs);
    for (u32 i = 0; i < count; ++i) {
        if (StrEq(GetDocRefPathString(DocRefAt(prefs, i)).CStr(), path.CStr()))
            return i32(i);
    }
    return -1;
}

CRecord* FindOrAddDocRef(CRecord* prefs, const LStr& path)
{
    const i32 field = FieldNamed(prefs, kDdcs);
    if (field < 0)
        return nullptr;
    const i32 index = FindDocIndex(prefs, path);
    if (index >= 0)
        return DocRefAt(prefs, u32(index));
    CRecord* ref = NewRecord(FindRecordClass(kFamilyYTXS, kKindPRDC));
    if (!ref)
        return nullptr;
    SetDocRefPath(ref, path);
    const u32 end = GetListCount(prefs, u8(field));
    if (!InsertListRecord(prefs, nullptr, u8(field), end, ref))
        return nullptr;
    // The old count is the new record's index, and the list is asked for the record it now holds
    // there.
    return GetListItem(prefs, u8(field), end);
}

void MoveDocRefToFront(CRecord* prefs, const LStr& path)
{
    const i32 field = FieldNamed(prefs, kDdcs);
    const i32 index = FindDocIndex(prefs, path);
    // Index 0 is already in front and -1 means not found; both leave the list alone.
    if (field >= 0 && index > 0)
        MoveListRecord(prefs, nullptr, u8(field), u32(index), 0);
}

void TrimDocList(CRecord* prefs, u32 maximum)
{
    const i32 field = FieldNamed(prefs, kDdcs);
    if (field < 0)
        return;
    u32 i = 0;
    // The count is read afresh each time because a deletion shortens the list; i then stays put,
    // as the next reference has moved into its place. With maximum 2 and the references A (open),
    // B, C, D (open), C is deleted at index 2 and D, now at 2, stays because it is open.
    while (i < GetListCount(prefs, u8(field))) {
        const CRecord* ref = GetListItem(prefs, u8(field), i);
        if (GetDocRefOpen(ref)) {
            ++i;
            continue;
        }
        const LStr path = GetDocRefPathString(ref);
        bool drop = i >= maximum || path.IsEmpty();
        for (u32 j = 0; !drop && j < i; ++j)
            drop = StrEq(GetDocRefPathString(GetListItem(prefs, u8(field), j)).CStr(),
                         path.CStr());
        if (drop)
            DeleteListRecord(prefs, nullptr, u8(field), i);
        else
            ++i;
    }
}

void CollectOpenDocPaths(const CRecord* prefs, LStrArray& out)
{
    const u32 count = DocRefCount(prefs);
    for (u32 i = 0; i < count; ++i) {
        const CRecord* ref = DocRefAt(prefs, i);
        const LStr path = GetDocRefPathString(ref);
        // An untitled document can be marked open but has no file to reopen.
        if (GetDocRefOpen(ref) && !path.IsEmpty())
            out.InsertAt(out.Count(), path);
    }
}

void ClearAllDopn(CRecord* prefs)
{
    const u32 count = DocRefCount(prefs);
    for (u32 i = 0; i < count; ++i)
        SetDocRefOpen(DocRefAt(prefs, i), false);
}
