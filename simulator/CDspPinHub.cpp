/*
 * Carries pin changes and program values from the PHYS record and other callers to the modules
 * registered for them. A registration goes into a general list or into a list sorted by pin key,
 * and record notices enter through OnRecordChange, become a CDspPinMsg and reach the callbacks
 * through CallKey or CallList. Because a callback may register or remove modules, the walks over
 * several pins look up their position again after each call instead of keeping pointers or
 * indexes. Virtual pins have no place in the record: their last value is kept with their
 * listeners.
 */
#include "simulator/CDspPinHub.h"

#include "document/CPhysRecords.h"
#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "simulator/CDspModule.h"

#include <algorithm>
#include <bit>
#include <new>

// One listened pin with its listeners. RemoveKeyed deletes it with its last listener and mLast
// goes with it, so a sole listener that registers again, even for the same virtual pin, starts
// from 0.
struct CDspPinHub::Keyed {
    u32 mKey;
    LListenerList mListeners;
    i32 mLast = 0;  // the value a virtual pin was last set to
};

namespace {

// Unit 2, pin 5 gives 517, and dividing by 256 gives both back. This holds for pins below 256
// only: unit 0, pin 256 would get the key of unit 1, pin 0.
u32 PinKey(u32 unit, u32 pin)
{
    return unit * 256 + pin;
}

u32 PinKey(const IoAssign& assign)
{
    return PinKey(assign.mUnit, assign.mPin);
}

const CRecord* PhysUnit(const CRecord* phys, u32 unit)
{
    return GetListItem(phys, kPhysUnits, unit);
}

// A unit or pin that the record does not have reads as off.
bool PhysInPin(const CRecord* phys, u32 unit, u32 pin)
{
    const CRecord* u = PhysUnit(phys, unit);
    if (!u || pin >= GetArrayLength(u, kPhysUnitDigitalIns))
        return false;
    return static_cast<const u8*>(GetArrayData(u, kPhysUnitDigitalIns))[pin] != 0;
}

CDspModule* ModuleOf(const LListener& entry)
{
    return static_cast<CDspModule*>(entry.mContext);
}

}  // namespace

CDspPinHub::CDspPinHub(CRecord* phys) : mPhys(phys)
{
    if (CRecordRoot* holder = GetRecordRoot(mPhys))
        holder->AddListener(this, &OnRecordChange);
}

CDspPinHub::~CDspPinHub()
{
    // Stops the record notices before the lists they walk are deleted.
    if (CRecordRoot* holder = GetRecordRoot(mPhys))
        holder->RemoveListener(this, &OnRecordChange);
    DeleteAll(mDigitalPins);
    DeleteAll(mAnalogPins);
    DeleteAll(mVirtualPins);
}

// ---- Keyed lists ---------------------------------------------------------------------------

u32 CDspPinHub::Lower(const KeyedList& list, u32 key)
{
    // The index of the first entry whose key is not below the wanted one, or Count when there is
    // none, so it serves both as search result and as insertion point. With keys 3, 7 and 9, key 7
    // gives 1 and key 8 gives 2.
    Keyed* const* begin = list.Data();
    Keyed* const* at = std::lower_bound(begin, begin + list.Count(), key,
                                        [](const Keyed* k, u32 value) { return k->mKey < value; });
    return u32(at - begin);
}

CDspPinHub::Keyed* CDspPinHub::Find(const KeyedList& list, u32 key)
{
    const u32 i = Lower(list, key);
    return (i < list.Count() && list[i]->mKey == key) ? list[i] : nullptr;
}

// Creates the pin's entry at its sorted place when it is missing. False means that memory ran out;
// an entry that could not be inserted is deleted here because no list owns it yet.
bool CDspPinHub::AddKeyed(KeyedList& list, u32 key, const LListener& entry)
{
    Keyed* keyed = Find(list, key);
    if (!keyed) {
        keyed = new (std::nothrow) Keyed{key, {}, 0};
        if (!keyed)
            return false;
        if (!list.InsertOne(Lower(list, key), keyed)) {
            delete keyed;
            return false;
        }
    }
    return keyed->mListeners.Add(entry);
}

void CDspPinHub::RemoveKeyed(KeyedList& list, const LListener& entry)
{
    // Backwards, so that removing entry i does not shift the entries still to be visited.
    for (u32 i = list.Count(); i-- > 0;) {
        Keyed* keyed = list[i];
        if (!keyed->mListeners.Contains(entry))
            continue;
        keyed->mListeners.Remove(entry);
        if (keyed->mListeners.Count() == 0) {
            list.Remove(i, 1);
            delete keyed;  // detaches a walk of it that may be running
        }
    }
}

void CDspPinHub::DeleteAll(KeyedList& list)
{
    for (u32 i = list.Count(); i-- > 0;)
        delete list[i];
    list.SetCount(0);
}

void CDspPinHub::CallList(LListenerList* list, const CDspPinMsg& msg, u32 partId)
{
    LListenerIter iter(list);
    LListener entry;
    // Next fills a copy of the registration, so the call does not depend on the list's own storage
    // when the callback removes itself.
    while (iter.Next(&entry)) {
        if (partId != 0 && ModuleOf(entry)->PartId() != partId)
            continue;
        entry.As<CDspPinFn>()(ModuleOf(entry), msg);
    }
}

void CDspPinHub::CallKeyed(KeyedList& list, const CDspPinMsg& msg, u32 partId)
{
    // Callbacks may delete entries or add new ones: after each entry the walk goes on at the
    // first key above the one just called.
    u32 i = 0;
    while (i < list.Count()) {
        const u32 key = list[i]->mKey;
        CallList(&list[i]->mListeners, msg, partId);
        // With keys 3, 7 and 9, after calling 7: if 7 still exists, its index is found and stepped
        // over; if it was deleted, the index found is already that of 9. An entry added below 7
        // during the call is not visited in this walk.
        i = Lower(list, key);
        if (i < list.Count() && list[i]->mKey == key)
            ++i;
    }
}

void CDspPinHub::CallKey(KeyedList& list, u32 key, const CDspPinMsg& msg)
{
    // The entry is not touched after the call, so a callback may delete it.
    if (Keyed* keyed = Find(list, key))
        CallList(&keyed->mListeners, msg, 0);
}

// ---- Registration --------------------------------------------------------------------------

void CDspPinHub::AddInputListener(CDspModule* module, CDspPinFn fn, const IoAssign& assign)
{
    const LListener entry = LListener::Make(static_cast<void*>(module), fn);
    // The general list too: a module moved from it to a pin must not stay behind there.
    mGeneralDigital.Remove(entry);
    // The old registration goes before the new one is added, whichever list held it, so a changed
    // assignment cannot leave the module called for two pins.
    RemoveKeyed(mVirtualPins, entry);
    RemoveKeyed(mDigitalPins, entry);
    switch (assign.mKind) {
    case 1:
    case 2: AddKeyed(mDigitalPins, PinKey(assign), entry); break;
    case 3:
    case 4: AddKeyed(mVirtualPins, PinKey(assign), entry); break;
    default: mGeneralDigital.Add(entry); break;
    }
}

void CDspPinHub::RemoveInputListener(CDspModule* module, CDspPinFn fn)
{
    const LListener entry = LListener::Make(static_cast<void*>(module), fn);
    // The general list too: a deleted module must not be called from there later.
    mGeneralDigital.Remove(entry);
    RemoveKeyed(mVirtualPins, entry);
    RemoveKeyed(mDigitalPins, entry);
}

void CDspPinHub::AddAnalogListener(CDspModule* module, CDspPinFn fn, const IoAssign& assign)
{
    const LListener entry = LListener::Make(static_cast<void*>(module), fn);
    // Only the analogue lists are searched, so a module's digital registration stays in force
    // beside its analogue one.
    mGeneralAnalog.Remove(entry);
    RemoveKeyed(mAnalogPins, entry);
    if (assign.mKind == 1)
        AddKeyed(mAnalogPins, PinKey(assign), entry);
    else
        mGeneralAnalog.Add(entry);
}

void CDspPinHub::RemoveAnalogListener(CDspModule* module, CDspPinFn fn)
{
    const LListener entry = LListener::Make(static_cast<void*>(module), fn);
    mGeneralAnalog.Remove(entry);
    RemoveKeyed(mAnalogPins, entry);
}

// ---- Pins ----------------------------------------------------------------------------------

void CDspPinHub::WriteOutputPin(const IoAssign& assign, u8 value)
{
    if (assign.mKind != 1)
        return;
    CRecord* unit = GetListItem(mPhys, kPhysUnits, assign.mUnit);
    // A write to a unit or pin that the record lacks is dropped.
    if (!unit || assign.mPin >= GetArrayLength(unit, kPhysUnitDigitalOuts))
        return;
    SetArrayItem(unit, nullptr, kPhysUnitDigitalOuts, assign.mPin, &value, false);
}

void CDspPinHub::SetVirtualPin(u32 unit, u32 pin, u32 value)
{
    Keyed* keyed = Find(mVirtualPins, PinKey(unit, pin));
    if (!keyed)
        return;
    // Stored before the listeners run, so that a callback using ReadInputPin sees the new value.
    // Listeners are called even when the value is unchanged.
    keyed->mLast = i32(value);
    CDspPinMsg msg;
    msg.mKind = CDspPinMsg::kPinUpdate;
    // Passed on as given: 3 arrives as 3, while ReadInputPin reports it as 1.
    msg.mState = value;
    CallList(&keyed->mListeners, msg, 0);
}

u8 CDspPinHub::ReadInputPin(const IoAssign& assign)
{
    switch (assign.mKind) {
    case 1:
    case 2: return PhysInPin(mPhys, assign.mUnit, assign.mPin) ? 1 : 0;
    case 3:
    case 4: {
        const Keyed* keyed = Find(mVirtualPins, PinKey(assign));
        return (keyed && keyed->mLast != 0) ? 1 : 0;
    }
    default: return 0;
    }
}

void CDspPinHub::ApplyProgramValue(const CRecord* prpr)
{
    const u32 partId = GetU32Field(prpr, kProgValuePart);
    const u32 value = GetU32Field(prpr, kProgValueValue);
    // CallList takes part id 0 as no filter, so going on would send the value to every listener.
    if (partId == 0)
        return;  // part ids are never 0
    CDspPinMsg msg;
    msg.mKind = CDspPinMsg::kProgramValue;
    msg.mState = value != 0 ? 1 : 0;
    // The same 32 bits serve digital and analogue listeners: 0x3F800000 is state 1 and also the
    // float 1.0.
    msg.mValue1 = std::bit_cast<f32>(value);
    msg.mValue2 = msg.mValue1;
    CallList(&mGeneralDigital, msg, partId);
    CallKeyed(mDigitalPins, msg, partId);
    CallKeyed(mVirtualPins, msg, partId);
    CallList(&mGeneralAnalog, msg, partId);
    CallKeyed(mAnalogPins, msg, partId);
}

void CDspPinHub::SendAnalogValues()
{
    u32 i = 0;
    while (i < mAnalogPins.Count()) {
        const u32 key = mAnalogPins[i]->mKey;
        // Unit and arrays are fetched anew for each key, since a callback for an earlier pin may
        // have changed the record.
        const CRecord* unit = PhysUnit(mPhys, key / 256);
        const u32 pin = key % 256;
        if (unit && pin < GetArrayLength(unit, kPhysUnitAnalogFirst)) {
            CDspPinMsg msg;
            msg.mKind = CDspPinMsg::kPinUpdate;
            msg.mValue1 = static_cast<const f32*>(GetArrayData(unit, kPhysUnitAnalogFirst))[pin];
            if (pin < GetArrayLength(unit, kPhysUnitAnalogSecond))
                msg.mValue2 =
                    static_cast<const f32*>(GetArrayData(unit, kPhysUnitAnalogSecond))[pin];
            CallList(&mAnalogPins[i]->mListeners, msg, 0);
        }
        // Resumes by key, as in CallKeyed, because the callbacks may have changed the list.
        i = Lower(mAnalogPins, key);
        if (i < mAnalogPins.Count() && mAnalogPins[i]->mKey == key)
            ++i;
    }
}

// ---- Record notices ------------------------------------------------------------------------

void CDspPinHub::OnRecordChange(void* self, CRecordChange* change)
{
    static_cast<CDspPinHub*>(self)->OnChange(change);
}

// Handles two notices: the input counter of the PHYS record, which sends the analogue values, and
// the digital input array of one of its units, which sends pin states. Other changes are ignored.
void CDspPinHub::OnChange(const CRecordChange* change)
{
    if (!change || change->mKind != CRecordChange::kFieldChanged || !change->mRecord)
        return;
    const CRecord* record = change->mRecord;
    if (record == mPhys) {
        // A change of the analogue arrays alone sends nothing. The counter is the signal, so it
        // has to change after the values are in place.
        if (change->mField == kPhysInputCounter)
            SendAnalogValues();
        return;
    }
    // The record must be an item of the PHYS unit list, since its index there becomes the unit
    // half of the key.
    if (record->mParent != mPhys || record->mFieldIndex != kPhysUnits ||
        change->mField != kPhysUnitDigitalIns)
        return;
    const i32 unit = GetListIndex(record);
    if (unit < 0)
        return;
    const u32 count = GetArrayLength(record, kPhysUnitDigitalIns);
    const u8* states = static_cast<const u8*>(GetArrayData(record, kPhysUnitDigitalIns));
    CDspPinMsg msg;
    msg.mKind = CDspPinMsg::kPinUpdate;
    // A notice with an item index concerns that pin alone; kNoIndex stands for the array as a
    // whole.
    if (change->mItem != kNoIndex) {
        // A pin index of 256 or more has no key of its own (it would alias the next unit's).
        if (change->mItem >= count || change->mItem >= 256)
            return;
        msg.mState = states[change->mItem] != 0 ? 1 : 0;
        CallKey(mDigitalPins, PinKey(u32(unit), change->mItem), msg);
        return;
    }
    // The whole array was replaced: every listened pin of the unit gets its state.
    for (u32 pin = 0; pin < count && pin < 256; pin++) {
        // Looked up in each round, because an earlier callback may have added or removed listeners
        // for this pin.
        if (!Find(mDigitalPins, PinKey(u32(unit), pin)))
            continue;
        // Fetched again because a callback in an earlier round may have replaced the array, which
        // would leave the old pointer and length out of date.
        states = static_cast<const u8*>(GetArrayData(record, kPhysUnitDigitalIns));
        if (!states || pin >= GetArrayLength(record, kPhysUnitDigitalIns))
            break;  // a callback changed the array
        msg.mState = states[pin] != 0 ? 1 : 0;
        CallKey(mDigitalPins, PinKey(u32(unit), pin), msg);
    }
}
