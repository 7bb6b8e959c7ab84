#pragma once

// Display names of MIDI sources that stay the same from one run to the next.
//
// RtMidi names an ALSA sequencer source "client name:port name" followed by a blank and the
// sequencer's client and port numbers ("Midi Through:Midi Through Port-0 14:0"). The numbers
// change when a device is plugged in again or the system restarts, and a stored choice of
// source must survive that, so they are removed. Two sources whose names are then equal (two
// devices of one make) are told apart by " (2)", " (3)" ... in list order.

#include <string>
#include <vector>

// The display name of every raw name, in the same order, each one different from all others.
// stripAlsaNumbers: remove a trailing " <client>:<port>" (ALSA names); JACK names are kept.
std::vector<std::string> PlatformMidiSourceDisplayNames(const std::vector<std::string>& raw,
                                                        bool stripAlsaNumbers);
