/*
 * Turns change notices from a record tree into callbacks registered under a key and an index.
 * Entries stay sorted by that pair, and equal pairs keep their registration order, so a binary
 * search finds the newest one. A notice passes through OnChange, which filters it and picks the
 * indexes, to Deliver, which reads the state and makes the call. No position in the entries is
 * kept across a callback, because the callback may change them.
 */
#include "document/CFnugListeners.h"

#include "document/CFncsRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/RunStateRecords.h"

#include <algorithm>

namespace {

// A field number has meaning only together with its class, so OnChange checks the row's class
// before it looks at the field.
bool IsFnugRow(const CRecord* record)
{
    return record && record->mClass && record->mClass->Family() == kFamilyYTVX &&
           record->mClass->Kind() == kKindFNUG;
}

// Entries in (key, index) order.
constexpr auto kByKeyAndIndex = [](const auto& a, const auto& b) {
    return a.mKey < b.mKey || (a.mKey == b.mKey && a.mIndex < b.mIndex);
};

} // namespace

CFnugListeners::CFnugListeners(CRecord* fncs) : mFncs(fncs), mHolder(GetRecordRoot(fncs))
{
    // Without a holder no notices arrive, but SetInput and GetOutput still work directly on the
    // record.
    if (mHolder)
        mHolder->AddListener(this, &CFnugListeners::OnChange);
}

CFnugListeners::~CFnugListeners()
{
    if (mHolder)
        mHolder->RemoveListener(this, &CFnugListeners::OnChange);
}

// With entries (5,0), (5,0), (5,2), the result for (5,0) is 2 while LowerBound gives 0; inserting
// at 2 puts a newcomer behind its equals.
u32 CFnugListeners::UpperBound(u32 key, u32 index) const
{
    const Entry* begin = mEntries.Data();
    const Entry probe{nullptr, nullptr, key, index};
    return u32(std::upper_bound(begin, begin + mEntries.Count(), probe, kByKeyAndIndex) - begin);
}

u32 CFnugListeners::LowerBound(u32 key, u32 index) const
{
    const Entry* begin = mEntries.Data();
    const Entry probe{nullptr, nullptr, key, index};
    return u32(std::lower_bound(begin, begin + mEntries.Count(), probe, kByKeyAndIndex) - begin);
}

i32 CFnugListeners::FindLast(void* object, CFnugCallback callback) const
{
    for (u32 i = mEntries.Count(); i > 0; --i) {
        const Entry& e = mEntries[i - 1];
        if (e.mObject == object && e.mCallback == callback)
            return i32(i - 1);
    }
    return -1;
}

bool CFnugListeners::Add(void* object, CFnugCallback callback, u32 key, u32 index)
{
    if (!callback)
        return true;
    // Has to precede UpperBound, as removing an entry shifts the positions after it.
    Remove(object, callback);
    return mEntries.InsertOne(UpperBound(key, index), Entry{object, callback, key, index});
}

void CFnugListeners::Remove(void* object, CFnugCallback callback)
{
    i32 at = FindLast(object, callback);
    if (at >= 0)
        mEntries.Remove(u32(at), 1);
}

void CFnugListeners::SetInput(u32 key, u32 index, u8 state)
{
    SetFnugInput(mFncs, key, index, state);
}

bool CFnugListeners::GetOutput(u32 key, u32 index, u8* state) const
{
    return GetFnugOutput(mFncs, key, index, state);
}

void CFnugListeners::Deliver(const CRecord* row, u32 key, u32 index)
{
    // The entry just before the upper bound is the newest at this pair, if the pair is registered
    // at all; the checks below rule out a smaller neighbour.
    u32 after = UpperBound(key, index);
    if (after == 0)
        return;
    const Entry& last = mEntries[after - 1];
    if (last.mKey != key || last.mIndex != index)
        return;
    // An index past the end of the array reads as off, for instance after the last item was
    // removed. Any nonzero byte is passed on as 1.
    u8 state = index < GetArrayLength(row, kFncsUnitOutputs) &&
                       static_cast<const u8*>(GetArrayData(row, kFncsUnitOutputs))[index] != 0
                   ? 1
                   : 0;
    // Copied out: the callback may change the entries.
    void* object = last.mObject;
    CFnugCallback callback = last.mCallback;
    callback(object, &state);
}

void CFnugListeners::OnChange(void* context, CRecordChange* change)
{
    auto* self = static_cast<CFnugListeners*>(context);
    const CRecord* row = change->mRecord;
    if (!IsFnugRow(row) || change->mField != kFncsUnitOutputs)
        return;
    if (change->mKind != CRecordChange::kFieldChanged &&
        change->mKind != CRecordChange::kItemInserted &&
        change->mKind != CRecordChange::kItemRemoved)
        return;
    u32 key = GetU32Field(row, kFncsUnitKey);
    if (change->mItem != kNoIndex) {
        self->Deliver(row, key, change->mItem);
        return;
    }
    // The whole array was replaced: every index of the key, in index order. Each step looks
    // the next index up again, as callbacks may have changed the entries.
    u32 at = self->LowerBound(key, 0);
    while (at < self->mEntries.Count() && self->mEntries[at].mKey == key) {
        u32 index = self->mEntries[at].mIndex;
        self->Deliver(row, key, index);
        // The highest index has no successor: index + 1 would wrap to 0 and start the key over
        // again.
        if (index == 0xFFFFFFFFu)
            break;
        at = self->LowerBound(key, index + 1);
    }
}
