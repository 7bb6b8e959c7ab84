#pragma once

// MIDI input: the MIDI service of the application (a client of the ALSA sequencer or of a JACK
// server) with its list of sources, and input ports connected to one source each.
//
// Sources are known by display names that survive restarts (PlatformMidiSourceNames.h). The
// system does not announce changes of the list here: the owner looks again with Rescan, on
// request and from a slow timer of its own, and learns from its answer whether the list changed.
//
// Threads and locking:
// - Everything but the message callback runs on the owner's thread (the main thread in the
//   application); nothing here is locked against calls from other threads.
// - The message callback of an input runs on the MIDI system's thread (RtMidi's reader thread
//   for ALSA, the JACK process thread for JACK), never twice at once, only while connected.
//   Disconnect and the input's destructor return only when no callback runs and none will
//   follow, so the owner must not hold, while calling them, a lock that the callback takes.
//
// Failures are returned as result codes or null with a message (ErrorText); nothing throws.

#include <cstdint>
#include <string>
#include <vector>

enum PlatformMidiApi : int32_t {
    kPlatformMidiAnyApi = 0,  // JACK when a JACK server runs, else the ALSA sequencer
    kPlatformMidiAlsa = 1,
    kPlatformMidiJack = 2,
};

enum PlatformMidiResult : int32_t {
    kPlatformMidiOk = 0,
    kPlatformMidiFailed = 1,    // the MIDI system refused; see ErrorText
    kPlatformMidiNoSource = 2,  // no source has that display name
};

// One complete MIDI message as it arrived, raw bytes (status first; a system-exclusive message
// whole, from F0 to F7). bytes is valid only during the call. MIDI system thread only.
using PlatformMidiMessageFn = void (*)(void* context, const uint8_t* bytes, uint32_t length);

// An input port of the application's MIDI client, connected to at most one source.
class PlatformMidiInput {
public:
    virtual ~PlatformMidiInput() = default;  // implementations disconnect and remove the port

    // Disconnects, then connects the port to the source with exactly that display name and
    // delivers its messages to fn (context not owned) from then on. kPlatformMidiNoSource when
    // no current source has the name.
    virtual PlatformMidiResult Connect(const char* sourceName, PlatformMidiMessageFn fn,
                                       void* context) = 0;
    // Ends the connection; nothing when not connected.
    virtual void Disconnect() = 0;
    virtual bool IsConnected() const = 0;
    // Connected, and the source is still in the system's list (looks at the list again).
    virtual bool IsOnline() = 0;
    // The display name of the connected source; "" when not connected.
    virtual const char* SourceName() const = 0;
    // Why the last failed operation failed.
    virtual const char* ErrorText() const = 0;
};

// The application's MIDI client and its view of the system's sources.
class PlatformMidiService {
public:
    // Opens the MIDI system for the client name (kPlatformMidiAnyApi: decided here, once) and
    // reads the source list. Null when the MIDI system cannot be reached; *error (optional)
    // then says why. Transfers ownership.
    static PlatformMidiService* Create(const char* clientName,
                                       PlatformMidiApi api = kPlatformMidiAnyApi,
                                       std::string* error = nullptr);
    virtual ~PlatformMidiService() = default;

    // kPlatformMidiAlsa or kPlatformMidiJack.
    virtual PlatformMidiApi Api() const = 0;
    virtual const char* ClientName() const = 0;

    // The source list as last read, in the system's order. Names stay valid until Rescan.
    virtual uint32_t SourceCount() const = 0;
    virtual const char* SourceName(uint32_t index) const = 0;  // "" past the end
    virtual const std::vector<std::string>& SourceNames() const = 0;
    // Reads the list again; true when it differs from the one read before (names or order).
    // A MIDI system that no longer answers gives an empty list.
    virtual bool Rescan() = 0;

    // A new input port with that name, not connected; it may outlive the service. Null when
    // the MIDI system refuses one; *error (optional) then says why. Transfers ownership.
    virtual PlatformMidiInput* NewInput(const char* portName, std::string* error = nullptr) = 0;
};
