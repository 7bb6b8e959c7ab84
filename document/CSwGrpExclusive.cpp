#include "document/CSwGrpExclusive.h"

#include "document/CRecord.h"
#include "document/CSetRecords.h"

#include <algorithm>

namespace {

bool IsClass(const CRecord* record, u32 kind)
{
    return record && record->mClass && record->mClass->Family() == kFamilyYTVX &&
           record->mClass->Kind() == kind;
}

// Member m of the group; read afresh each time, as callbacks run between the reads.
u32 MemberAt(const CRecord* group, u32 m)
{
    return static_cast<const u32*>(GetArrayData(group, kSwitchGroupParts))[m];
}

bool HasMember(const CRecord* group, u32 partId)
{
    u32 n = GetArrayLength(group, kSwitchGroupParts);
    for (u32 m = 0; m < n; ++m)
        if (MemberAt(group, m) == partId)
            return true;
    return false;
}

// Group g of the set when it is a switch group with partId among its members, else null.
const CRecord* GroupWith(const CRecord* set, u32 g, u32 partId)
{
    const CRecord* group = GetListItem(set, kSetSwitchGroups, g);
    return IsClass(group, kKindSWGP) && HasMember(group, partId) ? group : nullptr;
}

} // namespace

CSwGrpExclusive::CSwGrpExclusive(const CRecord* set) : mSet(set) {}

void CSwGrpExclusive::Clear()
{
    mEntries.SetCount(0);
}

u32 CSwGrpExclusive::LowerBound(u32 partId) const
{
    const Entry* begin = mEntries.Data();
    const Entry* at = std::lower_bound(begin, begin + mEntries.Count(), partId,
                                       [](const Entry& e, u32 id) { return e.mPartId < id; });
    return u32(at - begin);
}

u32 CSwGrpExclusive::UpperBound(u32 partId) const
{
    const Entry* begin = mEntries.Data();
    const Entry* at = std::upper_bound(begin, begin + mEntries.Count(), partId,
                                       [](u32 id, const Entry& e) { return id < e.mPartId; });
    return u32(at - begin);
}

bool CSwGrpExclusive::Add(void* object, CSwGrpCallback callback, u32 partId)
{
    if (!callback)
        return true;
    return mEntries.InsertOne(UpperBound(partId),
                              Entry{object, callback, partId, mNextSerial++});
}

void CSwGrpExclusive::Remove(void* object, CSwGrpCallback callback)
{
    for (u32 i = mEntries.Count(); i > 0; --i) {
        const Entry& e = mEntries[i - 1];
        if (e.mObject == object && e.mCallback == callback) {
            mEntries.Remove(i - 1, 1);
            return;
        }
    }
}

void CSwGrpExclusive::Tell(u32 partId, const u8* flag, u64 limit)
{
    // Among the entries of one part id the registration order is the array order; walking by
    // serial finds the next one again after every callback, whatever it changed.
    u64 below = limit;
    for (;;) {
        u32 end = UpperBound(partId);
        const Entry* next = nullptr;
        for (u32 i = LowerBound(partId); i < end; ++i)
            if (mEntries[i].mSerial < below && (!next || mEntries[i].mSerial > next->mSerial))
                next = &mEntries[i];
        if (!next)
            return;
        below = next->mSerial;
        void* object = next->mObject;
        CSwGrpCallback callback = next->mCallback;
        callback(object, flag);
    }
}

u8 CSwGrpExclusive::Propagate(u32 partId, bool on)
{
    if (!IsClass(mSet, kKindTVXS))
        return 1;
    if (!on) {
        for (u32 g = 0; g < GetListCount(mSet, kSetSwitchGroups); ++g) {
            const CRecord* group = GroupWith(mSet, g, partId);
            if (group && GetU8Field(group, kSwitchGroupAllOff) == 0)
                return 0;
        }
        return 1;
    }
    const u64 limit = mNextSerial; // registrations made from here on are not told
    for (u32 g = 0; g < GetListCount(mSet, kSetSwitchGroups); ++g) {
        const CRecord* group = GroupWith(mSet, g, partId);
        if (!group)
            continue;
        const u8 flag = GetU8Field(group, kSwitchGroupExclusive) != 0 ? 1 : 0;
        for (u32 m = 0;; ++m) {
            // Looked up again after every callback, which may have changed the set.
            group = GetListItem(mSet, kSetSwitchGroups, g);
            if (!group || m >= GetArrayLength(group, kSwitchGroupParts))
                break;
            u32 member = MemberAt(group, m);
            if (member != partId)
                Tell(member, &flag, limit);
        }
    }
    return 1;
}
