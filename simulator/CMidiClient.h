#pragma once

// The application's MIDI client ("TavrixSet") and its view of the system's MIDI sources.
//
// One instance lives from start-up to shut-down and is reached through gMidiClient; input ports
// (CMidiInPort) are made from it. Sources are known by display names that survive restarts
// (PlatformMidiSourceNames.h). The MIDI system does not announce changes of its source list:
// Rescan looks again and tells the listeners when the list changed. Main thread only.

#include "foundation/LListenerList.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class PlatformMidiInput;
class PlatformMidiService;

// What a client listener is told.
enum : u32 {
    kMidiNotifySetupChanged = 1,  // sources came or went (Rescan)
};

// A client listener (context not owned). Main thread.
using CMidiNotifyFn = void (*)(u32 notification, void* context);

class CMidiClient {
public:
    // Opens the MIDI system for the client name (JACK MIDI when a JACK server runs, else the
    // ALSA sequencer) and reads the source list. The client exists even when no MIDI system
    // answers: it then has no sources and makes no ports (IsValid false, ErrorText says why).
    // Becomes gMidiClient when none exists.
    explicit CMidiClient(const char* name);
    // Closes the MIDI system (ports made from it stay harmless), then drops the listeners.
    ~CMidiClient();
    CMidiClient(const CMidiClient&) = delete;
    CMidiClient& operator=(const CMidiClient&) = delete;

    bool IsValid() const { return mService != nullptr; }
    const char* Name() const { return mName.CStr(); }
    const char* ErrorText() const { return mError.CStr(); }

    // The source list as last read, in the system's order. Names stay valid until Rescan.
    u32 SourceCount() const;
    // "" past the end.
    const char* SourceName(u32 index) const;
    // Reads the source list again; when it changed, every listener gets
    // kMidiNotifySetupChanged in registration order, and the answer is true.
    bool Rescan();

    // False only when the list cannot grow.
    bool AddListener(void* context, CMidiNotifyFn fn);
    void RemoveListener(void* context, CMidiNotifyFn fn);

    // A new input port of this client, not connected, or null when there is no MIDI system or
    // it refuses. Transfers ownership. For CMidiInPort.
    PlatformMidiInput* NewInput(const char* portName);

private:
    PlatformMidiService* mService = nullptr;  // owned; null when no MIDI system answered
    LStr mName;
    LStr mError;
    LListenerList mListeners;
};

// The client while it exists, else null.
extern CMidiClient* gMidiClient;

// Walks the sources of gMidiClient as last read (call CMidiClient::Rescan first for a fresh
// list): while (iter.Next()) use GetMidiSourceName(iter). Main thread.
struct CMidiSourceIter {
    u32 mIndex = 0;
    const char* mSource = nullptr;  // the current source's name; null before Next and at the end

    // Steps to the source at mIndex and advances mIndex; false when there is none (or no
    // client).
    bool Next();
};

// The display name of the iterator's current source; "" when it has none. Valid until the
// client's next Rescan.
const char* GetMidiSourceName(const CMidiSourceIter& iter);
