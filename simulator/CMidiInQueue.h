#pragma once

// The MIDI input of one set document: an input port (CMidiInPort) and a ring of 64 three-byte
// messages that carries what the port receives from the MIDI read thread to the main thread.
//
// The ring is single producer, single consumer: Push (the port's read procedure) is the only
// writer of the write index, Pop (the document's drain on the main thread) the only writer of
// the read index. A message is stored before the write index that publishes it advances, and
// read before the read index that frees its slot advances; the indexes run freely and are
// compared modulo 2^16. A full ring drops what arrives. After each stored message the wake
// callback runs on the read thread (the document's arms a zero-delay timer that drains).

#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "simulator/MidiPacketWalk.h"

#include <atomic>

class CMidiInPort;
class LAsyncLoop;

// The three bytes the ring keeps of a message.
struct CMidiShortMessage {
    u8 mStatus;
    u8 mData1;
    u8 mData2;
};

// Called after a message was queued (context not owned). MIDI read thread.
using CMidiWakeFn = void (*)(void* context);

class CMidiInQueue {
public:
    static constexpr u16 kCapacity = 64;
    static constexpr u16 kMask = kCapacity - 1;
    // The name of the port Open makes.
    static constexpr const char* kPortName = "TavrixSet";

    // No port yet. worker: the application's asynchronous worker (not owned), handed to the
    // port.
    explicit CMidiInQueue(LAsyncLoop* worker);
    ~CMidiInQueue();  // Close
    CMidiInQueue(const CMidiInQueue&) = delete;
    CMidiInQueue& operator=(const CMidiInQueue&) = delete;

    // The display name of the source the user chose (the "midiin" preference); Open reads it.
    // Main thread.
    void SetSourceName(const char* name) { mSourceName.InitCStr(name); }
    const char* GetSourceName() const { return mSourceName.CStr(); }

    // Closes a current port, stores the wake callback, makes a port and connects it to the
    // source ChooseSource picks from the client's fresh source list. False, with no port,
    // when there is no MIDI client, no port, or the connection fails (no such source among
    // them). Main thread.
    bool Open(void* wakeContext, CMidiWakeFn wake);
    // Disconnects and deletes the port; nothing when none. Queued messages stay. Main thread.
    void Close();
    bool IsOpen() const { return mPort != nullptr; }
    // The port while open (owned by the queue), else null.
    CMidiInPort* Port() const { return mPort; }

    // Queues the message's three bytes and calls the wake callback; drops the message when
    // the ring is full. The single producer: the MIDI read thread (while a port is open).
    void Push(const CMidiMessage& message);
    // The oldest queued message; false when none. The single consumer: main thread.
    bool Pop(CMidiShortMessage& out);

    // The source Open connects to: the only source when there is exactly one, the last one
    // when preferred is empty, else preferred itself. names: count source names in the
    // system's order. Null when preferred is empty and there is no source. Any thread.
    static const char* ChooseSource(const char* preferred, const char* const* names, u32 count);

private:
    static void PushFn(void* self, const CMidiMessage& message);

    LAsyncLoop* const mWorker;     // not owned
    CMidiInPort* mPort = nullptr;  // owned; null while closed
    LStr mSourceName;
    // Written by Open while no port delivers, read by the MIDI read thread.
    void* mWakeContext = nullptr;  // not owned
    CMidiWakeFn mWake = nullptr;
    std::atomic<u16> mRead{0};   // written by Pop only
    std::atomic<u16> mWrite{0};  // written by Push only
    CMidiShortMessage mRing[kCapacity] = {};
};
