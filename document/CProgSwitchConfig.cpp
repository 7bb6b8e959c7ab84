/*
 * Moves the program-switch setup between a set and an editable copy. ApplyProgSwitchSettings shows
 * the whole path: Read collects the assignments from the hidden parts, Resize cuts or pads the
 * bank and program lists, and Write replaces the parts and the stored counts. The parts are
 * recognised by their usage code, which NextPartByFnus searches for in list order. Reading first
 * matters, because Write rebuilds the switch parts from the copy alone.
 */
#include "document/CProgSwitchConfig.h"

#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "document/CUndoGroup.h"
#include "document/Params.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "foundation/LStrBuilder.h"
#include "foundation/NumberText.h"

namespace {

constexpr const char* kFnprog = "fnprog";
constexpr const char* kBankCount = "bnksws";
constexpr const char* kProgCount = "prgsws";

u32 PartCount(const CRecord* set)
{
    return GetListCount(set, kSetParts);
}

// The index of the first part with the code from start on, or -1.
i32 NextPartByFnus(const CRecord* set, u32 code, u32 start)
{
    u32 count = PartCount(set);
    for (u32 i = start; i < count; ++i) {
        if (GetPartFnus(GetListItem(set, kSetParts, i)) == code)
            return i32(i);
    }
    return -1;
}

// Cuts from the end or pads there with zeroed switches, so the entries that stay keep their index:
// 6 to 4 removes indices 4 and 5, 2 to 5 appends three. An equal count inserts nothing.
bool ResizeList(LArrayOf<CProgSwitch>& list, u32 count)
{
    if (list.Count() > count) {
        list.Remove(count, list.Count() - count);
        return true;
    }
    const CProgSwitch none = {};
    return list.InsertCopies(list.Count(), &none, count - list.Count());
}

// Holds a stored count to what a u8 can carry: -1 gives 0 and 300 gives 255, where a plain cast
// would give 255 and 44.
u8 CountByte(i32 value)
{
    return u8(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The number goes straight after the stem: "PROG_BANK" and 2 give the memo "PROG_BANK2".
bool AddNumbered(LHandler* context, CRecord* set, u32 index, u32 code, const char* stem,
                 u32 number, const CProgSwitch* assign)
{
    LStrBuilder memo;
    memo.AppendCStr(stem);
    WriteInt(number, memo);
    return AddProgSwitchPart(context, set, index, code, memo.CStr(), assign);
}

void DeleteAllSwitchParts(LHandler* context, CRecord* set)
{
    DeletePartsByFnus(context, set, kFnusProgWrite);
    DeletePartsByFnus(context, set, kFnusProgManual);
    DeletePartsByFnus(context, set, kFnusProgBank);
    DeletePartsByFnus(context, set, kFnusProgProg);
}

} // namespace

// ---- Part queries --------------------------------------------------------------------------

u32 GetPartFnus(const CRecord* part)
{
    return u32(GetParamInt(GetPartParams(part), "fnus", 0));
}

CRecord* FindPartByFnus(const CRecord* set, u32 code)
{
    i32 index = NextPartByFnus(set, code, 0);
    return index < 0 ? nullptr : GetListItem(set, kSetParts, u32(index));
}

void GetPartDi(const CRecord* part, IoAssign* out)
{
    GetPartIoAssign(part, "di", out);
}

void GetPartDo(const CRecord* part, IoAssign* out)
{
    GetPartIoAssign(part, "do", out);
}

void GetFnusPartDi(const CRecord* set, u32 code, IoAssign* out)
{
    *out = IoAssign();
    if (const CRecord* part = FindPartByFnus(set, code))
        GetPartDi(part, out);
}

void GetFnusPartDo(const CRecord* set, u32 code, IoAssign* out)
{
    *out = IoAssign();
    if (const CRecord* part = FindPartByFnus(set, code))
        GetPartDo(part, out);
}

// The parent and field index lead to whichever list holds the part, so no set is passed in. In a
// list of bank, program, bank, the last part gets 1; a part without a parent gets 0.
u32 CountPrecedingSameFnus(const CRecord* part)
{
    const CRecord* list = part ? part->mParent : nullptr;
    if (!list)
        return 0;
    u32 type = GetU32Field(part, kPartType);
    u32 code = GetPartFnus(part);
    u32 found = 0;
    u32 count = GetListCount(list, part->mFieldIndex);
    for (u32 i = 0; i < count; ++i) {
        const CRecord* other = GetListItem(list, part->mFieldIndex, i);
        if (other == part)
            break;
        if (other && GetU32Field(other, kPartType) == type && GetPartFnus(other) == code)
            ++found;
    }
    return found;
}

void DeletePartsByFnus(LHandler* context, CRecord* set, u32 code)
{
    CUndoGroup group(context);
    // Runs from the end because a deletion moves the later parts down, and a forward walk would
    // then skip one.
    for (u32 i = PartCount(set); i-- > 0;) {
        if (GetPartFnus(GetListItem(set, kSetParts, i)) == code)
            DeleteListRecord(set, context, kSetParts, i);
    }
}

bool AddProgSwitchPart(LHandler* context, CRecord* set, u32 index, u32 code, const char* memo,
                       const CProgSwitch* assign)
{
    CRecord* part = NewPartRecord(set, kPartTypeFNS0);
    if (!part)
        return false;
    CRecord* params = GetPartParams(part);
    // Without parameters the part could not hold its code, and later deletes by code would miss
    // it.
    if (!params) {
        DeleteRecord(part);
        return false;
    }
    // Detached: none of these is undoable; the insertion below records the whole part.
    SetStringField(part, nullptr, kPartMemo, LStr(memo), false);
    // Widened to i64 so that a code above the i32 range isn't passed on as a negative number.
    SetParamInt(params, nullptr, "fnus", i64(code));
    const CProgSwitch none = {};
    const CProgSwitch& io = assign ? *assign : none;
    SetIoAssign(nullptr, params, "di", io.mDi);
    SetIoAssign(nullptr, params, "do", io.mDo);
    return InsertPartUniqueId(set, context, index, part);
}

// ---- Configuration -------------------------------------------------------------------------

void CProgSwitchConfig::Read(const CRecord* set)
{
    const CRecord* misc = GetPartParams(set);
    if (FindParam(misc, kFnprog, nullptr) < 0) {
        mEnabled = 0;
        return;
    }
    const CRecord* counts = GetParamRec(misc, kFnprog);
    mEnabled = 1;
    // Emptied first because FillSwitchList appends to what the list already holds.
    mBanks.SetCount(0);
    mProgs.SetCount(0);
    GetFnusPartDi(set, kFnusProgWrite, &mWrite.mDi);
    GetFnusPartDo(set, kFnusProgWrite, &mWrite.mDo);
    GetFnusPartDi(set, kFnusProgManual, &mManual.mDi);
    GetFnusPartDo(set, kFnusProgManual, &mManual.mDo);
    FillSwitchList(&mBanks, set, GetParamInt(counts, kBankCount, 0), kFnusProgBank);
    FillSwitchList(&mProgs, set, GetParamInt(counts, kProgCount, 0), kFnusProgProg);
}

void CProgSwitchConfig::Resize(bool enabled, u32 banks, u32 progs)
{
    mEnabled = enabled ? 1 : 0;
    ResizeList(mBanks, banks);
    ResizeList(mProgs, progs);
}

void CProgSwitchConfig::Write(LHandler* context, CRecord* set) const
{
    CRecord* misc = GetPartParams(set);
    if (!misc)
        return;
    CUndoGroup group(context);
    if (!mEnabled) {
        SetParam(misc, context, kFnprog, LStr());
        DeleteAllSwitchParts(context, set);
        return;
    }
    // The place is looked up before the deletion, while the write switch still marks it.
    i32 first = NextPartByFnus(set, kFnusProgWrite, 0);
    u32 pos = first < 0 ? PartCount(set) : u32(first);
    CRecord* counts = GetOrAddParamRec(misc, context, kFnprog);
    SetParamInt(counts, context, kBankCount, mBanks.Count());
    SetParamInt(counts, context, kProgCount, mProgs.Count());
    DeleteAllSwitchParts(context, set);
    // The deletion may have shortened the list below pos. With 10 parts, two banks at 5 and 6 and
    // the write switch at 9, pos is 9 but 7 parts remain, so insertion starts at 7.
    u32 at = pos < PartCount(set) ? pos : PartCount(set);
    AddProgSwitchPart(context, set, at++, kFnusProgWrite, "PROG_WRITE", &mWrite);
    AddProgSwitchPart(context, set, at++, kFnusProgManual, "PROG_MANUAL", &mManual);
    for (u32 i = 0; i < mBanks.Count(); ++i)
        AddNumbered(context, set, at++, kFnusProgBank, "PROG_BANK", i, &mBanks[i]);
    for (u32 i = 0; i < mProgs.Count(); ++i)
        AddNumbered(context, set, at++, kFnusProgProg, "PROG_PROG", i, &mProgs[i]);
}

// With a count of 4 and two matching parts, both are appended and two unassigned switches follow;
// with a count of 1 the second part is ignored. If an append fails, the list stays short and isn't
// padded.
void CProgSwitchConfig::FillSwitchList(LArrayOf<CProgSwitch>* list, const CRecord* set,
                                       i32 count, u32 code)
{
    i32 index = NextPartByFnus(set, code, 0);
    if (index < 0)
        return;
    while (index >= 0 && i32(list->Count()) < count) {
        const CRecord* part = GetListItem(set, kSetParts, u32(index));
        CProgSwitch entry = {};
        GetPartDi(part, &entry.mDi);
        GetPartDo(part, &entry.mDo);
        if (!list->AppendOne(entry))
            return;
        index = NextPartByFnus(set, code, u32(index) + 1);
    }
    if (i32(list->Count()) < count)
        ResizeList(*list, u32(count));
}

CProgSwitchSettings GetProgSwitchSettings(const CRecord* set)
{
    const CRecord* misc = GetPartParams(set);
    CProgSwitchSettings settings;
    // mEnabled keeps its 0 here, so 4 and 8 are starting values and not counts of existing
    // switches.
    if (FindParam(misc, kFnprog, nullptr) < 0) {
        settings.mBanks = 4;
        settings.mProgs = 8;
        return settings;
    }
    const CRecord* counts = GetParamRec(misc, kFnprog);
    settings.mEnabled = 1;
    settings.mBanks = CountByte(GetParamInt(counts, kBankCount, 0));
    settings.mProgs = CountByte(GetParamInt(counts, kProgCount, 0));
    return settings;
}

void ApplyProgSwitchSettings(LHandler* context, CRecord* set, const CProgSwitchSettings& settings)
{
    CProgSwitchConfig config;
    // The old assignments are loaded before resizing, so switches below the new counts keep
    // theirs; from a disabled set the config stays empty and Resize pads it from nothing.
    config.Read(set);
    config.Resize(settings.mEnabled != 0, settings.mBanks, settings.mProgs);
    config.Write(context, set);
}
