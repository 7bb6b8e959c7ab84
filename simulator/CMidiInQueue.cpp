/*
 * Receives short MIDI messages from a port and hands them to a reader through a lock-free ring.
 * Open chooses and connects a source; the port then calls Push on the MIDI read thread, and Pop
 * takes messages out in order. One thread may push and one may pop.
 */
#include "simulator/CMidiInQueue.h"

#include "foundation/LArray.h"
#include "foundation/StrHelpers.h"
#include "simulator/CMidiClient.h"
#include "simulator/CMidiInPort.h"

CMidiInQueue::CMidiInQueue(LAsyncLoop* worker) : mWorker(worker) {}

CMidiInQueue::~CMidiInQueue()
{
    Close();
}

// A sole source wins even over a different preferred name. With sources A and B, an empty
// preference gives B, while a preference for C gives C although it is not listed, and Connect then
// reports failure.
const char* CMidiInQueue::ChooseSource(const char* preferred, const char* const* names,
                                       u32 count)
{
    const char* last = count > 0 ? names[count - 1] : nullptr;
    if (count == 1 || StrIsEmpty(preferred))
        return last;
    return preferred;
}

bool CMidiInQueue::Open(void* wakeContext, CMidiWakeFn wake)
{
    // Closing waits for a running callback, so Push cannot see the wake pair half changed.
    Close();
    mWakeContext = wakeContext;
    mWake = wake;
    if (!gMidiClient)
        return false;
    mPort = new CMidiInPort(mWorker, kPortName);
    if (!mPort->HasPort()) {
        Close();
        return false;
    }
    // The system does not announce new sources: a device plugged in since the last look
    // must be found now.
    gMidiClient->Rescan();
    // Collected after Rescan, because a rescan ends the validity of earlier names.
    LArrayOf<const char*> names;
    CMidiSourceIter iter;
    while (iter.Next())
        names.AppendOne(GetMidiSourceName(iter));
    const char* name = ChooseSource(mSourceName.CStr(), names.Data(), names.Count());
    if (!name || mPort->Connect(name, this, &PushFn) != kMidiConnectOk) {
        Close();
        return false;
    }
    return true;
}

void CMidiInQueue::Close()
{
    if (!mPort)
        return;
    // The ring is left as it is, so unread messages can still be popped.
    mPort->Disconnect();
    delete mPort;
    mPort = nullptr;
}

void CMidiInQueue::PushFn(void* self, const CMidiMessage& message)
{
    static_cast<CMidiInQueue*>(self)->Push(message);
}

void CMidiInQueue::Push(const CMidiMessage& message)
{
    const u16 write = mWrite.load(std::memory_order_relaxed);
    const u16 read = mRead.load(std::memory_order_acquire);
    // The counters run on past the ring size and wrap at 65536; the cast keeps the difference
    // right, as write = 2 and read = 65534 give 4. When full, the new message is dropped without a
    // wake.
    if (u16(write - read) == kCapacity)
        return;
    mRing[write & kMask] = {message.mStatus, message.mData1, message.mData2};
    // Release publishes the slot written above to Pop's acquire load; waking comes after, so the
    // reader finds the message.
    mWrite.store(u16(write + 1), std::memory_order_release);
    if (mWake)
        mWake(mWakeContext);
}

bool CMidiInQueue::Pop(CMidiShortMessage& out)
{
    const u16 read = mRead.load(std::memory_order_relaxed);
    const u16 write = mWrite.load(std::memory_order_acquire);
    if (read == write)
        return false;
    out = mRing[read & kMask];
    // Advanced only after the copy, as Push may then reuse the slot.
    mRead.store(u16(read + 1), std::memory_order_release);
    return true;
}
