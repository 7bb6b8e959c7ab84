#pragma once

// One input port of the application's MIDI client (gMidiClient), connected to at most one
// source, whose packets it splits into messages (WalkMidiPacket) on the MIDI read thread.
//
// Locking: the message callback {context, function} is guarded by mMutex; the read procedure
// takes it under the mutex and calls it after releasing it. Connect, Disconnect and the
// destructor wait for a running read procedure to end, so they must be called without mMutex
// and without any lock the message callback takes (else they deadlock), and the callback's
// context may go once they returned. Everything but the read procedure: main thread.

#include "foundation/LMutex.h"
#include "foundation/LTypes.h"
#include "simulator/MidiPacketWalk.h"

class LAsyncLoop;
class PlatformMidiInput;

// Connect's results.
enum : u32 {
    kMidiConnectOk = 0,
    kMidiConnectFailed = 1,    // no port, or the MIDI system refused
    kMidiConnectNoSource = 2,  // no source has that name
};

class CMidiInPort {
public:
    // Makes the port named name when the global client exists and gives one; HasPort tells.
    // worker: the application's asynchronous worker (not owned); nothing is posted to it.
    CMidiInPort(LAsyncLoop* worker, const char* name);
    // Disconnects and removes the port.
    virtual ~CMidiInPort();
    CMidiInPort(const CMidiInPort&) = delete;
    CMidiInPort& operator=(const CMidiInPort&) = delete;

    // Connected, and the source is still in the system's list (looks at the list again).
    virtual bool IsOnline();
    // Disconnects, then connects to the source with exactly that display name and hands its
    // messages to fn(context) from then on (context not owned). kMidiConnectOk,
    // kMidiConnectFailed or kMidiConnectNoSource.
    virtual u32 Connect(const char* sourceName, void* context, CMidiMessageFn fn);
    // Ends the connection (the callback stays stored); nothing when not connected.
    virtual void Disconnect();

    bool HasPort() const { return mInput != nullptr; }
    bool IsConnected() const;
    // The connected source's display name; "" when not connected.
    const char* SourceName() const;
    LAsyncLoop* Worker() const { return mWorker; }

private:
    // The port's packets (MIDI read thread).
    static void ReadProc(void* self, const u8* bytes, u32 length);

    LAsyncLoop* const mWorker;        // not owned
    PlatformMidiInput* mInput;        // owned; null when the client gave no port
    LMutex mMutex;                    // guards mContext and mFn
    void* mContext = nullptr;         // not owned
    CMidiMessageFn mFn = nullptr;
};
