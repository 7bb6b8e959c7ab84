/*
 * Finds out which source feeds which sink by driving one source's pin per step and reading the
 * sinks' pins on the next. Record notices enter through OnChange and Scan to Step, which collects
 * hits in mFound and, at the end of a cycle, compares them with mBound and reports the
 * differences. Adding or removing a source or sink sets mPosition to -1, which discards the cycle
 * under way. Walks that call back go by serial number instead of index, since callbacks may change
 * the sinks.
 */
#include "document/CJackHub.h"

#include "document/CPhysRecords.h"
#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/RunStateRecords.h"

#include <algorithm>

namespace {

// Unit 2, pin 5 gives 517, which splits back into 517 / 256 = 2 and 517 % 256 = 5. The split holds
// only for pins below 256.
u32 PinAddress(const IoAssign& pin)
{
    return u32(pin.mUnit) * 256 + pin.mPin;
}

bool IsPinOn(const CRecord* phys, u32 address)
{
    return GetPhysInPin(phys, address / 256, address % 256);
}

} // namespace

CJackHub::CJackHub(CRecord* phys) : mPhys(phys), mHolder(GetRecordRoot(phys))
{
    if (mHolder)
        mHolder->AddListener(this, &CJackHub::OnChange);
}

CJackHub::~CJackHub()
{
    if (mHolder)
        mHolder->RemoveListener(this, &CJackHub::OnChange);
}

// ---- Registrations -------------------------------------------------------------------------

i32 CJackHub::FindSourceIndex(void* object) const
{
    for (u32 i = mSources.Count(); i > 0; --i)
        if (mSources[i - 1].mObject == object)
            return i32(i - 1);
    return -1;
}

i32 CJackHub::FindSink(void* object, CJackCallback callback) const
{
    for (u32 i = mSinks.Count(); i > 0; --i)
        if (mSinks[i - 1].mObject == object && mSinks[i - 1].mCallback == callback)
            return i32(i - 1);
    return -1;
}

// Binary search works here because sinks are only appended, with rising serials. Serials start at
// 1, so SinkAfter(0) is the first sink.
u32 CJackHub::SinkAfter(u64 serial) const
{
    const Sink* begin = mSinks.Data();
    const Sink* at = std::upper_bound(begin, begin + mSinks.Count(), serial,
                                      [](u64 s, const Sink& sink) { return s < sink.mSerial; });
    return u32(at - begin);
}

// Clears mFound as well as mBound, so that neither the current cycle nor a later comparison can
// hand out the dropped pointer.
bool CJackHub::DropSource(void* object)
{
    i32 at = FindSourceIndex(object);
    if (at < 0)
        return false;
    mSources.Remove(u32(at), 1);
    for (u32 i = 0; i < mSinks.Count(); ++i) {
        Sink& sink = mSinks[i];
        if (sink.mBound == object)
            sink.mBound = nullptr;
        if (sink.mFound == object)
            sink.mFound = nullptr;
    }
    mPosition = -1;
    return true;
}

void CJackHub::TellSourceGone(void* object)
{
    // Sinks added by a callback get serials from this limit on, which ends the walk before it
    // reaches them.
    const u64 limit = mNextSerial;
    for (u32 at = SinkAfter(0); at < mSinks.Count() && mSinks[at].mSerial < limit;) {
        // Copied out: the callback may change the sinks.
        const Sink sink = mSinks[at];
        sink.mCallback(sink.mObject, kJackSourceGone, object);
        // Looked up by serial because a callback may have removed sinks: a plain index + 1 could
        // then skip one.
        at = SinkAfter(sink.mSerial);
    }
}

bool CJackHub::AddSource(void* object, u32 partId, u32 graphIndex, const IoAssign& pin)
{
    DropSource(object);
    mPosition = -1;
    // Sent for a first registration too, as the result of DropSource is not looked at.
    TellSourceGone(object);
    // A callback may have registered the object meanwhile; it is registered once.
    DropSource(object);
    bool added =
        mSources.AppendOne(Source{object, partId, graphIndex, PinAddress(pin), pin.mKind != 0});
    mPosition = -1;
    return added;
}

void CJackHub::RemoveSource(void* object)
{
    DropSource(object);
    mPosition = -1;
    TellSourceGone(object);
}

bool CJackHub::AddSink(void* object, u32 partId, u32 graphIndex, CJackCallback callback,
                       const IoAssign& pin)
{
    if (!callback)
        return true;
    RemoveSink(object, callback);
    // The serial is used up even if the append fails; gaps do no harm, since only the order
    // counts.
    Sink sink{object,  partId,          graphIndex, callback, PinAddress(pin),
              u8(pin.mKind != 0), nullptr, nullptr,   mNextSerial++};
    bool added = mSinks.AppendOne(sink);
    mPosition = -1;
    return added;
}

void CJackHub::RemoveSink(void* object, CJackCallback callback)
{
    i32 at = FindSink(object, callback);
    if (at >= 0)
        mSinks.Remove(u32(at), 1);
    mPosition = -1;
}

void* CJackHub::FindSource(u32 partId, u32 graphIndex) const
{
    for (u32 i = mSources.Count(); i > 0; --i) {
        const Source& source = mSources[i - 1];
        if (source.mPartId == partId && source.mGraph == graphIndex)
            return source.mObject;
    }
    return nullptr;
}

void CJackHub::ApplyProgramValue(const CRecord* value)
{
    if (!value || !value->mClass || value->mClass->Family() != kFamilyYTVX ||
        value->mClass->Kind() != kKindPRPR)
        return;
    // With value {7, 3}, each sink of part 7 is given the source of part 3 in its own graph, or
    // null. mBound is left alone, so the scan goes on comparing with its own last result.
    const u32 partId = GetU32Field(value, kProgValuePart);
    const u32 sourcePart = GetU32Field(value, kProgValueValue);
    const u64 limit = mNextSerial;
    for (u32 at = SinkAfter(0); at < mSinks.Count() && mSinks[at].mSerial < limit;) {
        const Sink sink = mSinks[at];
        if (sink.mPartId == partId)
            sink.mCallback(sink.mObject, kJackConnect, FindSource(sourcePart, sink.mGraph));
        at = SinkAfter(sink.mSerial);
    }
}

// ---- The scan ------------------------------------------------------------------------------

void CJackHub::OnChange(void* context, CRecordChange* change)
{
    auto* self = static_cast<CJackHub*>(context);
    if (change->mKind == CRecordChange::kItemInserted ||
        (change->mKind == CRecordChange::kFieldChanged && change->mRecord == self->mPhys &&
         change->mField == kPhysInputCounter))
        self->Scan();
}

void CJackHub::Scan()
{
    // Sink callbacks run inside a step too, so a scan they set off is likewise dropped.
    if (mScanning)
        return;
    mScanning = true;
    Step();
    mScanning = false;
}

void CJackHub::Step()
{
    const u32 inputs = GetU32Field(mPhys, kPhysInputCounter);
    // The signed difference survives counter wrap: inputs 3 against noted 0xFFFFFFFE gives 5 and
    // goes on, while inputs 4 against noted 5 gives -1 and waits.
    if (i32(inputs - mNotedCounter) < 0)
        return; // the producer has not caught up with the last step's pin writes
    if (mSources.Count() == 0) {
        mPosition = -1;
        return;
    }
    if (mPosition < 0 || u32(mPosition) >= mSources.Count()) {
        // A new cycle: nothing read yet; the first source gets driven below.
        for (u32 i = 0; i < mSinks.Count(); ++i)
            mSinks[i].mFound = nullptr;
        mPosition = 0;
    } else {
        // This source was driven by the previous step, so the input pins now answer for it. If a
        // sink reads on for several sources in a cycle, the last one wins.
        const Source source = mSources[u32(mPosition)];
        for (u32 i = 0; i < mSinks.Count(); ++i) {
            Sink& sink = mSinks[i];
            if (sink.mGraph == source.mGraph && sink.mHasPin && IsPinOn(mPhys, sink.mPin))
                sink.mFound = source.mObject;
        }
        // With sources A, B and C, a fresh cycle drives A, then reads A and drives B, then reads B
        // and drives C, then reads C, reports, and drives A again.
        if (u32(++mPosition) >= mSources.Count()) {
            mPosition = 0;
            const u64 limit = mNextSerial;
            for (u32 at = SinkAfter(0); at < mSinks.Count() && mSinks[at].mSerial < limit;) {
                Sink& sink = mSinks[at];
                const u64 serial = sink.mSerial;
                void* found = sink.mFound;
                sink.mFound = nullptr;
                if (found != sink.mBound) {
                    // All writes to the sink come before the call, because the callback may move
                    // or remove the entry that the reference points to.
                    sink.mBound = found;
                    void* object = sink.mObject;
                    CJackCallback callback = sink.mCallback;
                    callback(object, kJackConnect, found);
                }
                at = SinkAfter(serial);
            }
            if (mPosition < 0)
                return; // a callback changed the registrations: the scan restarts
        }
    }
    DriveOutputs();
    // Noted after the pin writes, so the next step waits for inputs that answer the outputs just
    // set.
    mNotedCounter = GetU32Field(mPhys, kPhysScanCounter);
}

void CJackHub::DriveOutputs()
{
    if (mPosition < 0 || u32(mPosition) >= mSources.Count())
        return;
    const Source driven = mSources[u32(mPosition)];
    // The pin, not the graph-0 entry, is what is driven: a graph-1 source's step drives the
    // pin it shares with its graph-0 twin, so that graph-1 sinks are found as well.
    for (u32 i = 0; i < mSources.Count(); ++i) {
        const Source source = mSources[i];
        if (source.mGraph != 0 || !source.mHasPin)
            continue;
        // If the driven source has no pin, every assigned graph-0 pin is switched off for this
        // step.
        u8 on = driven.mHasPin && source.mPin == driven.mPin ? 1 : 0;
        SetPhysOutPin(mPhys, source.mPin / 256, source.mPin % 256, on);
    }
}
