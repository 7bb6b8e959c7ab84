#pragma once

// Display names of MIDI sources that stay the same from one run to the next.
//
// RtMidi names an ALSA sequencer source "client name:port name" followed by a blank and the
// sequencer's client and port numbers ("Midi Through:Midi Through Port-0 14:0"). The numbers
// change when a device is plugged in again or the system restarts, and a stored choice of
// source must survive that, so they are removed. Two sources whose names are then equal (two
// devices of one make) are told apart by " (2)", " (3)" ... in list order.

#include <cstdint>
#include <string>
#include <vector>

// The display name of every raw name, in the same order, each one different from all others.
// stripAlsaNumbers: remove a trailing " <client>:<port>" (ALSA names); JACK names are kept.
std::vector<std::string> PlatformMidiSourceDisplayNames(const std::vector<std::string>& raw,
                                                        bool stripAlsaNumbers);

// One source of a listing: the port number the MIDI system knows it by, and its display name.
struct PlatformMidiSource {
    uint32_t mPort = 0;
    std::string mName;
    bool operator==(const PlatformMidiSource&) const = default;
};

// The sources of one listing, where rawByPort[i] is the raw name of port i, or empty when it
// could not be read. Unreadable ports are left out; every other source keeps its own port number
// beside its display name (as PlatformMidiSourceDisplayNames gives it), in port order.
std::vector<PlatformMidiSource> PlatformMidiSourcesByPort(const std::vector<std::string>& rawByPort,
                                                          bool stripAlsaNumbers);
