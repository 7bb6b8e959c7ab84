/*
 * Looks up and edits named text values by a linear search through a list, with numbers turned to
 * and from text at the edges. The typed getters rest on FindParam and the typed setters on
 * SetParam, so the rules for absent names and empty values live in those two. GetOrAddParamRec
 * builds the nested lists, and DecodeParamChange goes the other way, climbing from a changed value
 * through its enclosing lists to the record that owns them.
 */
#include "document/Params.h"

#include "document/CParamRecords.h"
#include "document/CRecord.h"
#include "document/CUndoGroup.h"
#include "foundation/NumberText.h"
#include "foundation/StrHelpers.h"

namespace {

bool IsClass(const CRecord* record, u32 family, u32 kind)
{
    return record && record->mClass && record->mClass->Family() == family &&
           record->mClass->Kind() == kind;
}

// Entry index of params, null when it is not a named value.
CRecord* ParamItem(const CRecord* params, u32 index)
{
    // An item of another class reads as absent but still takes up its index.
    CRecord* item = GetListItem(params, kParamsItems, index);
    return IsParamRecord(item) ? item : nullptr;
}

// A detached named value.
CRecord* NewParam(const char* name, const LStr& value)
{
    CRecord* param = NewRecord(FindRecordClass(kFamilyYUND, kKindPRAM));
    if (!param)
        return nullptr;
    // The value is not in a list yet, so its fields are set without undo; inserting it later is
    // the step that the context sees.
    SetStringField(param, nullptr, kParamName, LStr(name), false);
    SetStringField(param, nullptr, kParamValue, value, false);
    return param;
}

CRecord* ParamNamed(const CRecord* params, const char* name)
{
    i32 index = FindParam(params, name, nullptr);
    return index < 0 ? nullptr : ParamItem(params, u32(index));
}

} // namespace

bool IsParamsRecord(const CRecord* record)
{
    return IsClass(record, kFamilyYUND, kKindPRMS);
}

bool IsParamRecord(const CRecord* record)
{
    return IsClass(record, kFamilyYUND, kKindPRAM);
}

i32 FindParam(const CRecord* params, const char* name, LStr* value)
{
    if (!IsParamsRecord(params))
        return -1;
    u32 count = GetListCount(params, kParamsItems);
    // Items that are not named values are skipped but counted, so the result is a true list
    // position that can be passed to GetListItem or DeleteListRecord.
    for (u32 i = 0; i < count; ++i) {
        const CRecord* item = ParamItem(params, i);
        if (item && StrEq(item->Slot(kParamName).mText.CStr(), name)) {
            if (value)
                *value = GetStringField(item, kParamValue);
            return i32(i);
        }
    }
    return -1;
}

bool GetParamAt(const CRecord* params, u32 index, LStr* name, LStr* value)
{
    if (!IsParamsRecord(params) || index >= GetListCount(params, kParamsItems))
        return false;
    const CRecord* item = ParamItem(params, index);
    if (name)
        *name = GetStringField(item, kParamName);
    if (value)
        *value = GetStringField(item, kParamValue);
    return true;
}

// The default stands in for an absent name only. An entry made by GetOrAddParamRec has an empty
// text, so this returns that empty text, and the number getters return 0, instead of def.
LStr GetParamString(const CRecord* params, const char* name, const char* def)
{
    LStr value;
    if (FindParam(params, name, &value) < 0)
        return LStr(def);
    return value;
}

i32 GetParamInt(const CRecord* params, const char* name, i32 def)
{
    LStr value;
    if (FindParam(params, name, &value) < 0)
        return def;
    return StrToInt(value.CStr());
}

f64 GetParamFloat(const CRecord* params, const char* name, f64 def)
{
    LStr value;
    if (FindParam(params, name, &value) < 0)
        return def;
    return StrToDouble(value.CStr());
}

// When the name is absent value is left alone, so a caller can load it with a default beforehand.
i32 FindParamFloat(const CRecord* params, const char* name, f64* value)
{
    LStr text;
    i32 index = FindParam(params, name, &text);
    if (index >= 0 && value)
        *value = StrToDouble(text.CStr());
    return index;
}

void SetParam(CRecord* params, LHandler* context, const char* name, const LStr& value)
{
    if (!IsParamsRecord(params))
        return;
    i32 index = FindParam(params, name, nullptr);
    if (index >= 0) {
        CRecord* param = ParamItem(params, u32(index));
        // Deletes the whole entry, including a nested list when it has one.
        if (value.IsEmpty()) {
            DeleteListRecord(params, context, kParamsItems, u32(index));
        } else if (GetSubRecord(param, kParamNested)) {
            // Dropping the list and writing the text are two edits, and the group makes them undo
            // as one.
            CUndoGroup group(context);
            SetSubRecord(param, context, kParamNested, nullptr);
            SetStringField(param, context, kParamValue, value, true);
        } else {
            SetStringField(param, context, kParamValue, value, true);
        }
        return;
    }
    if (value.IsEmpty())
        return;
    // New names go to the end, so the indices of existing entries do not change.
    if (CRecord* param = NewParam(name, value))
        InsertListRecord(params, context, kParamsItems, GetListCount(params, kParamsItems), param);
}

void SetParamInt(CRecord* params, LHandler* context, const char* name, i64 value)
{
    // Zero is stored as the text "0", which is not empty, so setting 0 keeps the entry instead of
    // deleting it.
    SetParam(params, context, name, FormatInt(value));
}

void SetParamFloat(CRecord* params, LHandler* context, const char* name, u32 decimals,
                   f64 value)
{
    SetParam(params, context, name, FormatFloat(decimals, value));
}

CRecord* GetParamRec(const CRecord* params, const char* name)
{
    return GetSubRecord(ParamNamed(params, name), kParamNested);
}

// An existing list is returned before the depth is tested, and the depth is tested before the
// group is opened, so neither of these outcomes edits anything.
CRecord* GetOrAddParamRec(CRecord* params, LHandler* context, const char* name)
{
    if (!IsParamsRecord(params))
        return nullptr;
    CRecord* param = ParamNamed(params, name);
    if (CRecord* nested = GetSubRecord(param, kParamNested))
        return nested;
    // The named value and its list are two levels below params, and a list is made to hold
    // named values of its own.
    if (RecordLevel(params) + 3 > kRecordMaxDepth)
        return nullptr;
    CUndoGroup group(context);
    if (!param) {
        param = NewParam(name, LStr());
        // The list owns the entry from here on, also when the insertion fails (it is deleted).
        if (!param ||
            !InsertListRecord(params, context, kParamsItems, GetListCount(params, kParamsItems),
                              param))
            return nullptr;
    }
    CRecord* nested = NewParamsRecord();
    if (!nested)
        return nullptr;
    // An entry holds either a text or a list: the old text is cleared here, just as SetParam drops
    // the list when it sets a text.
    SetStringField(param, context, kParamValue, LStr(), false);
    SetSubRecord(param, context, kParamNested, nested);
    // Read back from the entry, so the caller gets the list that is really attached there.
    return GetSubRecord(param, kParamNested);
}

bool DecodeParamChange(const CRecordChange* change, CParamChange* out)
{
    const CRecord* record = change ? change->mRecord : nullptr;
    if (!record || !record->mClass || record->mClass->Family() != kFamilyYUND)
        return false;
    CRecord* list = nullptr;
    LStr key;
    if ((change->mKind == CRecordChange::kFieldChanged ||
         change->mKind == CRecordChange::kTreeDetached) &&
        IsParamRecord(record)) {
        // The value must still point to its parent and field when the notice arrives, also for a
        // detached tree; otherwise the notice is refused.
        list = record->mParent;
        if (!IsParamsRecord(list) || record->mFieldIndex != kParamsItems)
            return false;
        key = GetStringField(record, kParamName);
    } else if (change->mKind == CRecordChange::kItemInserted && IsParamsRecord(record) &&
               change->mField == kParamsItems) {
        // The inserted entry is looked up by its index, so the list must already contain it when
        // the notice is decoded.
        const CRecord* item = ParamItem(record, change->mItem);
        if (!item)
            return false;
        list = change->mRecord;
        key = GetStringField(item, kParamName);
    } else {
        return false;
    }

    // Every field is reset, so one out can be reused for many notices. The refusals above leave it
    // untouched, while a later false leaves it partly filled.
    out->mList = list;
    out->mKey = key;
    out->mOwner = nullptr;
    out->mOwnerField = kNoField;
    out->mPath.SetCount(0);
    out->mTable = nullptr;
    out->mCol = 0;
    out->mRow = 0;

    CRecord* owner = list->mParent;
    u8 field = list->mFieldIndex;
    if (IsClass(owner, kFamilyYUND, kKindPRMT) && field == kParamTableCells) {
        i32 index = list->mListIndex;
        if (index < 0 || u32(index) >= GetListCount(owner, kParamTableCells))
            return false;
        u32 cols = GetU32Field(owner, kParamTableCols);
        out->mTable = owner;
        // With 3 columns, item 7 is column 1 of row 2. Without columns both places are 0, which
        // avoids a division by zero.
        out->mCol = cols ? u32(index) % cols : 0;
        out->mRow = cols ? u32(index) / cols : 0;
        out->mOwner = owner->mParent;
        out->mOwnerField = owner->mParent ? owner->mFieldIndex : kNoField;
        return true;
    }
    // Each turn climbs two levels, from a named value to its list and on to that list's parent.
    // For a list under "b", itself under "a" in a part's list, the path becomes b, a and the owner
    // is the part.
    while (IsParamRecord(owner) && field == kParamNested) {
        if (!out->mPath.AppendOne(owner))
            return false;
        CRecord* enclosing = owner->mParent; // the list holding that named value
        if (!enclosing) {
            owner = nullptr;
            break;
        }
        owner = enclosing->mParent;
        field = enclosing->mFieldIndex;
    }
    // A table reached by this climb is reported as the owner only; mTable stays null because the
    // changed list is not itself a cell.
    out->mOwner = owner;
    out->mOwnerField = owner ? field : kNoField;
    return true;
}
