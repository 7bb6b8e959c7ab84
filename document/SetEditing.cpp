/*
 * Builds and edits the parts, wires, IO units and switch groups in a set's lists, and the
 * parameters of its parts. Wires name parts by id, while list operations use indexes, which shift
 * when records are inserted or deleted. New records are filled while detached and without an undo
 * context, then inserted with the caller's context, so the insertion alone stands for the finished
 * record. Input counts change through ResizePartInputs, which leaves wires alone;
 * DropDanglingConnections is the separate call that removes those whose input is gone.
 */
#include "document/SetEditing.h"

#include "document/CParamRecords.h"
#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "document/CUndoGroup.h"
#include "document/Params.h"
#include "document/PartIdClock.h"
#include "document/PartTypes.h"
#include "document/SiNumber.h"
#include "foundation/LStrArray.h"
#include "foundation/LTypeCountMap.h"
#include "foundation/StrHelpers.h"

namespace {

bool IsSetClass(const CRecord* record, u32 kind)
{
    return record && record->mClass && record->mClass->Family() == kFamilyYTVX &&
           record->mClass->Kind() == kind;
}

u32 PartCount(const CRecord* set)
{
    return GetListCount(set, kSetParts);
}

CRecord* PartAt(const CRecord* set, u32 index)
{
    return GetListItem(set, kSetParts, index);
}

CRecord* NewSetRecord(u32 kind)
{
    return NewRecord(FindRecordClass(kFamilyYTVX, kind));
}

// Appends item to a list of the set; its index, or -1.
i32 AppendToSet(CRecord* set, LHandler* context, u8 field, CRecord* item)
{
    // Inserting at the current count appends. The index is then read back from the item itself.
    if (!item || !InsertListRecord(set, context, field, GetListCount(set, field), item))
        return -1;
    return GetListIndex(item);
}

bool IsIoAssignKey(const LStr& name)
{
    return StrEq(name.CStr(), "ai") || StrEq(name.CStr(), "di") || StrEq(name.CStr(), "do");
}

} // namespace

// ---- Parts ---------------------------------------------------------------------------------

i32 FindPartIndex(const CRecord* set, u32 partId)
{
    u32 count = PartCount(set);
    // A linear search in list order, so the lowest index wins if an id occurs twice. Null entries
    // are passed over.
    for (u32 i = 0; i < count; ++i) {
        CRecord* part = PartAt(set, i);
        if (part && GetU32Field(part, kPartId) == partId)
            return i32(i);
    }
    return -1;
}

CRecord* FindPart(const CRecord* set, u32 partId)
{
    i32 index = FindPartIndex(set, partId);
    return index < 0 ? nullptr : PartAt(set, u32(index));
}

bool HasPartOfType(const CRecord* set, u32 type)
{
    u32 count = PartCount(set);
    for (u32 i = 0; i < count; ++i) {
        const CRecord* part = PartAt(set, i);
        if (part && GetU32Field(part, kPartType) == type)
            return true;
    }
    return false;
}

u32 NextFreePartId(const CRecord* set, u32 start)
{
    u32 id = start;
    // Each candidate is checked against the whole set. From 7, with parts 7 and 8 present, the
    // result is 9. An id that overflows becomes 0, which the first test skips, so the search goes
    // on at 1.
    while (id == 0 || FindPartIndex(set, id) >= 0)
        ++id;
    return id;
}

CRecord* NewPartRecord(const CRecord* set, u32 type)
{
    CRecord* part = NewSetRecord(kKindPART);
    if (!part)
        return nullptr;
    SetU32Field(part, nullptr, kPartId, NextFreePartId(set, u32(PartIdClock())), false);
    // The type must be stored before InitNewPart, which reads it from the part to choose the
    // defaults.
    SetU32Field(part, nullptr, kPartType, type, false);
    InitNewPart(part);
    return part;
}

i32 NewPartAt(CRecord* set, LHandler* context, u32 type, i32 x, i32 y)
{
    if (!IsSetClass(set, kKindTVXS))
        return -1;
    CRecord* part = NewPartRecord(set, type);
    if (!part)
        return -1;
    // Set before the part joins the set, so the position belongs to the insertion and needs no
    // undo step of its own.
    const i32 position[2] = {x, y};
    SetArrayField(part, nullptr, kPartPosition, position, 2, false);
    return AppendToSet(set, context, kSetParts, part);
}

bool InsertPartUniqueId(CRecord* set, LHandler* context, u32 index, CRecord* part)
{
    if (!part)
        return false;
    // The part belongs to this function from the call on, so a refused set must delete it here;
    // the caller may not use it after false.
    if (!IsSetClass(set, kKindTVXS)) {
        DeleteRecord(part);
        return false;
    }
    // The id changes only on a clash. A free id is kept, so that wires naming it still lead to
    // this part.
    if (FindPartIndex(set, GetU32Field(part, kPartId)) >= 0)
        SetU32Field(part, nullptr, kPartId, NextFreePartId(set, u32(PartIdClock())), false);
    return InsertListRecord(set, context, kSetParts, index, part);
}

void InitNewPart(CRecord* part)
{
    u32 code = GetU32Field(part, kPartType);
    const PartTypeDefaults* defaults = FindPartTypeDefaults(code);
    if (PartTypeHasParams(code)) {
        CRecord* params = NewParamsRecord();
        if (params) {
            // A type can have parameters but no defaults entry; it then gets an empty list, which
            // later parameter edits can fill.
            for (u32 i = 0; defaults && i < defaults->mParamCount; ++i)
                SetParam(params, nullptr, defaults->mParams[i].mKey,
                         LStr(defaults->mParams[i].mValue));
            SetSubRecord(part, nullptr, kPartParams, params);
        }
    }
    if (!defaults)
        return;
    // The count is held to the size of the local array below. Inputs without a default text stay
    // empty: with a count of 4 and 2 default texts, the last two are empty strings.
    u32 count = defaults->mInputCount < kMaxNewPartInputs ? defaults->mInputCount
                                                           : kMaxNewPartInputs;
    LStr inputs[kMaxNewPartInputs];
    for (u32 i = 0; i < count && i < defaults->mInputDefaultCount; ++i)
        inputs[i] = LStr(defaults->mInputs[i]);
    SetArrayField(part, nullptr, kPartInputs, inputs, count, false);
}

void PadPartInputs(CRecord* part)
{
    const PartTypeDefaults* defaults = FindPartTypeDefaults(GetU32Field(part, kPartType));
    // The old count is taken before resizing, so that only added inputs receive default texts.
    u32 have = GetArrayLength(part, kPartInputs);
    if (!defaults || have >= defaults->mInputCount)
        return;
    ResizePartInputs(part, nullptr, defaults->mInputCount);
    // The length is read again because the resize may stop at kMaxPartInputs or fail. Growing from
    // 2 to 4 with 3 default texts fills input 2 and leaves input 3 empty.
    u32 now = GetArrayLength(part, kPartInputs);
    for (u32 i = have; i < now && i < defaults->mInputDefaultCount; ++i) {
        LStr text(defaults->mInputs[i]);
        SetArrayItem(part, nullptr, kPartInputs, i, &text, false);
    }
}

void UpdateInputCount(LHandler* context, CRecord* part)
{
    u32 code = GetU32Field(part, kPartType);
    if (!PartTypeHasGeneratedInputs(code))
        return;
    // A missing "ins" falls back to the type's default. The input count is derived from it by
    // PartInputCountForIns, so the two numbers need not be equal.
    i32 ins = GetParamInt(GetPartParams(part), "ins", PartTypeDefaultIns(code));
    ResizePartInputs(part, context, PartInputCountForIns(code, ins));
}

CPartPos GetPartPos(const CRecord* part)
{
    CPartPos pos;
    if (GetArrayLength(part, kPartPosition) >= 2) {
        const i32* xy = static_cast<const i32*>(GetArrayData(part, kPartPosition));
        pos.mX = xy[0];
        pos.mY = xy[1];
    }
    return pos;
}

void SetPartPos(CRecord* part, LHandler* context, CPartPos pos)
{
    const i32 xy[2] = {pos.mX, pos.mY};
    // The last argument is what lets consecutive moves merge; the other array writes here pass
    // false.
    SetArrayField(part, context, kPartPosition, xy, 2, true);
}

void ResizePartInputs(CRecord* part, LHandler* context, u32 count)
{
    if (!IsSetClass(part, kKindPART))
        return;
    // Limit the count before comparing it, so a part already at the maximum counts as unchanged
    // when more is asked for.
    if (count > kMaxPartInputs)
        count = kMaxPartInputs;
    u32 old = GetArrayLength(part, kPartInputs);
    if (count == old)
        return;
    // The new texts are complete before the undo group opens, so a failed insertion leaves the
    // part as it was and no group behind. From "a", "b", a count of 3 gives "a", "b" and an empty
    // text, and a count of 1 gives "a".
    LStrArray values(count);
    const LStr* texts = static_cast<const LStr*>(GetArrayData(part, kPartInputs));
    for (u32 i = 0; i < count; ++i) {
        if (!values.InsertAt(i, i < old ? texts[i] : LStr()))
            return;
    }
    CUndoGroup group(context);
    SetArrayField(part, context, kPartInputs, values.Slots(), count, false);
}

f32 PartInputValue(const CRecord* part, u32 index)
{
    if (index >= GetArrayLength(part, kPartInputs))
        return 0.0f;
    return ParseSiNumber(static_cast<const LStr*>(GetArrayData(part, kPartInputs))[index].CStr());
}

CRecord* GetPartParams(const CRecord* record)
{
    // Field 5 is a part's 'cnfg' and the set's 'misc'.
    CRecord* params = GetSubRecord(record, kPartParams);
    return IsParamsRecord(params) ? params : nullptr;
}

bool IsPartParamsChange(const CRecordChange* change)
{
    // Climbs from the changed record towards the root, looking for a record that sits in the
    // parameter field of a part. The parent's class must be tested too, because the set's 'misc'
    // has the same field index. A change to a field of the part itself does not count.
    for (const CRecord* r = change ? change->mRecord : nullptr; r && r->mParent; r = r->mParent) {
        if (r->mFieldIndex == kPartParams && IsSetClass(r->mParent, kKindPART))
            return true;
    }
    return false;
}

bool FirstSelectedPart(const CRecord* set, u32* index)
{
    u32 count = PartCount(set);
    for (u32 i = 0; i < count; ++i) {
        if (GetU8Field(PartAt(set, i), kPartSelected) != 0) {
            *index = i;
            return true;
        }
    }
    return false;
}

// Stops at the second selected part. Null therefore means either none or several; selected bytes
// 0, 1, 0 give the middle part and 0, 1, 1 give null.
CRecord* SingleSelectedPart(const CRecord* set)
{
    CRecord* found = nullptr;
    u32 count = PartCount(set);
    for (u32 i = 0; i < count; ++i) {
        CRecord* part = PartAt(set, i);
        if (GetU8Field(part, kPartSelected) != 0) {
            if (found)
                return nullptr;
            found = part;
        }
    }
    return found;
}

void DeselectAllParts(CRecord* set)
{
    // Testing before the decrement lets the unsigned index count down to 0 and ends at once for an
    // empty set.
    for (u32 i = PartCount(set); i-- > 0;)
        SetU8Field(PartAt(set, i), nullptr, kPartSelected, 0, false);
}

void NumberPartsByType(CRecord* set)
{
    // The totals need their own pass, because whether the first part of a type gets 1 or 0 depends
    // on parts further on. Types A, B, A are numbered 1, 0, 2. If a total cannot be stored, the
    // function returns before any number is changed.
    LTypeCountMap counts;
    u32 count = PartCount(set);
    for (u32 i = 0; i < count; ++i) {
        u32 type = GetU32Field(PartAt(set, i), kPartType);
        const LTypeCountMap::Pair* pair = counts.Find(type);
        if (!counts.Insert(type, pair ? pair->value + 1 : 1))
            return;
    }
    LTypeCountMap numbers;
    for (u32 i = 0; i < count; ++i) {
        CRecord* part = PartAt(set, i);
        u32 type = GetU32Field(part, kPartType);
        const LTypeCountMap::Pair* total = counts.Find(type);
        u32 number = 0;
        if (total && total->value > 1) {
            const LTypeCountMap::Pair* done = numbers.Find(type);
            number = done ? done->value + 1 : 1;
            if (!numbers.Insert(type, number))
                return;
        }
        SetU32Field(part, nullptr, kPartNumber, number, false);
    }
}

u32 CountPrecedingPartsOfType(const CRecord* set, const CRecord* part)
{
    // For the last part in A, B, A, A the result is 2. A part that is not in the set never stops
    // the loop, so all parts of its type are counted.
    u32 type = GetU32Field(part, kPartType);
    u32 found = 0;
    u32 count = PartCount(set);
    for (u32 i = 0; i < count; ++i) {
        const CRecord* other = PartAt(set, i);
        if (other == part)
            break;
        if (other && GetU32Field(other, kPartType) == type)
            ++found;
    }
    return found;
}

// ---- Connections, IO units, switch groups --------------------------------------------------

bool ConnectParts(CRecord* set, LHandler* context, u32 srcp, u32 srco, u32 dstp, u32 dsti,
                  const i32* route)
{
    // The wire keeps both indexes in one byte each; a larger one would land elsewhere.
    if (srco > 0xFF || dsti > 0xFF)
        return false;
    if (FindPartIndex(set, srcp) < 0 || FindPartIndex(set, dstp) < 0)
        return false;
    // An identical wire is looked for in a pass of its own, before the undo group opens, so a
    // repeated request neither deletes the wire nor leaves an undo step.
    u32 count = GetListCount(set, kSetConnections);
    for (u32 i = 0; i < count; ++i) {
        const CRecord* wire = GetListItem(set, kSetConnections, i);
        if (wire && GetU32Field(wire, kConnSrcPart) == srcp &&
            GetU8Field(wire, kConnSrcOutput) == srco && GetU32Field(wire, kConnDstPart) == dstp &&
            GetU8Field(wire, kConnDstInput) == dsti)
            return false;
    }
    // The group covers both the removal of the old wire and the new one, so a single undo brings
    // the old wire back.
    CUndoGroup group(context);
    // Goes backwards because a deletion shifts only the later entries: after deleting wire 3, the
    // former wire 4 takes its place and has already been checked.
    for (u32 i = count; i-- > 0;) {
        const CRecord* wire = GetListItem(set, kSetConnections, i);
        if (wire && GetU32Field(wire, kConnDstPart) == dstp &&
            GetU8Field(wire, kConnDstInput) == dsti)
            DeleteListRecord(set, context, kSetConnections, i);
    }
    CRecord* wire = NewSetRecord(kKindCONN);
    if (!wire)
        return false;
    SetU32Field(wire, nullptr, kConnSrcPart, srcp, false);
    SetU32Field(wire, nullptr, kConnDstPart, dstp, false);
    SetU8Field(wire, nullptr, kConnSrcOutput, u8(srco), false);
    SetU8Field(wire, nullptr, kConnDstInput, u8(dsti), false);
    // Three values are read from route, so the caller must supply that many. Without a route the
    // wire keeps the field as it was created.
    if (route)
        SetArrayField(wire, nullptr, kConnRoute, route, 3, false);
    return AppendToSet(set, context, kSetConnections, wire) >= 0;
}

void DropDanglingConnections(CRecord* set, LHandler* context, const CRecord* part)
{
    if (!part)
        return;
    // Compares with the current input count, so call this after the inputs were resized. With 3
    // inputs left, wires into inputs 0 to 2 stay and those into 3 and above go. Wires leaving the
    // part are not touched.
    u32 id = GetU32Field(part, kPartId);
    u32 inputs = GetArrayLength(part, kPartInputs);
    for (u32 i = GetListCount(set, kSetConnections); i-- > 0;) {
        const CRecord* wire = GetListItem(set, kSetConnections, i);
        if (wire && GetU32Field(wire, kConnDstPart) == id &&
            GetU8Field(wire, kConnDstInput) >= inputs)
            DeleteListRecord(set, context, kSetConnections, i);
    }
}

void GetWireRouteOffsets(const CRecord* connection, i32 offsets[3])
{
    u32 n = GetArrayLength(connection, kConnRoute);
    const i32* stored = static_cast<const i32*>(GetArrayData(connection, kConnRoute));
    // The length is tested before each read, so an empty array is never accessed. A single stored
    // value 5 gives 5, 0, 0.
    for (u32 i = 0; i < 3; ++i)
        offsets[i] = i < n ? stored[i] : 0;
}

i32 AddIOUnit(CRecord* set, LHandler* context)
{
    if (!IsSetClass(set, kKindTVXS))
        return -1;
    // A record that could not be created arrives as null, which AppendToSet reports as -1.
    return AppendToSet(set, context, kSetIoUnits, NewSetRecord(kKindIOUN));
}

i32 AddSwitchGroup(CRecord* set, LHandler* context)
{
    if (!IsSetClass(set, kKindTVXS))
        return -1;
    return AppendToSet(set, context, kSetSwitchGroups, NewSetRecord(kKindSWGP));
}

// ---- Parameter attributes ------------------------------------------------------------------

bool GetPartPrgFlag(const CRecord* part)
{
    return GetParamInt(GetPartParams(part), "prg", 0) != 0;
}

void SetPartPrgFlag(LHandler* context, CRecord* part, bool flag)
{
    SetParamInt(GetPartParams(part), context, "prg", flag ? 1 : 0);
}

void GetPartIoAssign(const CRecord* part, const char* key, IoAssign* out)
{
    GetIoAssign(GetPartParams(part), key, out);
}

void SetPartIoAssign(LHandler* context, CRecord* part, const char* key, const IoAssign& assign)
{
    if (CRecord* params = GetPartParams(part))
        SetIoAssign(context, params, key, assign);
}

bool IsPartIoAssignChange(const CRecordChange* change, u32* index)
{
    CParamChange decoded;
    // The owner must be a part and the field its parameters, which rules out a change in the set's
    // own 'misc'.
    if (!DecodeParamChange(change, &decoded) || decoded.mTable ||
        !IsSetClass(decoded.mOwner, kKindPART) || decoded.mOwnerField != kPartParams)
        return false;
    u32 depth = decoded.mPath.Count();
    // With an empty path the changed key itself is tested. Otherwise the name of the last path
    // entry counts, so a change to a value held under "ai" is recognised by "ai" and not by its
    // own key.
    LStr name = depth ? GetStringField(decoded.mPath[depth - 1], kParamName) : decoded.mKey;
    if (!IsIoAssignKey(name))
        return false;
    // A part that is in no list has no index to report, so its change is answered with false and
    // index stays untouched.
    i32 at = GetListIndex(decoded.mOwner);
    if (at < 0)
        return false;
    *index = u32(at);
    return true;
}
