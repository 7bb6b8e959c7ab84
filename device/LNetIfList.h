#pragma once

// The choice of the network interface that device traffic goes over.
//
// Devices are reached at IPv6 link-local addresses, which mean something only together with an
// interface, so every device session is bound to one interface index, chosen here: the
// interface the user named (the preference, or TAVRIX_NET_INTERFACE), else the first running,
// wired Ethernet interface with a carrier and an IPv6 address, else the first running
// interface in order of preference (that of the default route first).
//
// An LNetIfList is a snapshot of the system's address list with a cursor; the functions below
// look at its current entry. Each choice builds its own snapshot. Main thread only.

#include "foundation/LArray.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "platform/PlatformNetInterfaces.h"

#include <vector>

// One IPv4 address of an interface, both fields in host byte order.
struct IPv4AddrMask {
    u32 mAddress;
    u32 mNetmask;
};

class LNetIfList {
public:
    // The system's list now; empty when it cannot be had.
    LNetIfList();
    // A given list (tests, and callers that hold a snapshot already).
    explicit LNetIfList(std::vector<PlatformNetIfAddr> entries);
    LNetIfList(const LNetIfList&) = delete;
    LNetIfList& operator=(const LNetIfList&) = delete;

    // Moves to the first entry on the first call, to the next one after; false at the end.
    bool Next();
    // Back to before the first entry.
    void Rewind() { mCurrent = kNone; }
    // The current entry; null before the first Next and after the end.
    const PlatformNetIfAddr* Entry() const;
    // The interface index of the current entry; 0 when none (or the interface has gone).
    u32 Index() const;

    // Every entry, whatever the cursor; i < Count().
    u32 Count() const { return u32(mEntries.size()); }
    const PlatformNetIfAddr& At(u32 i) const { return mEntries[i]; }

    // The interface name that the user chose in the preferences ("" none). The application
    // sets it from the preference store. Main thread only.
    static void SetPreferredName(const LStr& name);
    static LStr PreferredName();
    // The name in effect: the environment variable TAVRIX_NET_INTERFACE when it is set and
    // not empty, else the preferred name.
    static LStr ChosenName();

private:
    static constexpr u32 kNone = 0xFFFFFFFFu;

    std::vector<PlatformNetIfAddr> mEntries;
    u32 mCurrent = kNone; // index into mEntries, kNone before the first Next
};

// The list has a link-level entry of the current entry's interface whose type is Ethernet,
// and the interface is not Wi-Fi (which also presents itself as Ethernet).
bool IsEthernetInterface(const LNetIfList& list);

// When the current entry is an IPv4 address that comes with an IPv4 broadcast (or peer)
// address, appends {address, netmask} and answers true.
bool AppendIPv4AddrMask(const LNetIfList& list, LArrayOf<IPv4AddrMask>& array);

// The current entry's interface has a carrier (the cable is plugged in). Where the kernel
// does not say, its lower-layer-up flag decides.
bool IsLinkActive(const LNetIfList& list);

// The index of the first interface in the system's order of preference that is running;
// 0 when none is. The list's cursor is kept.
u32 PrimaryInterfaceIndex(const LNetIfList& list);
u32 PrimaryInterfaceIndex();

// The interface for device traffic: the chosen name when the list has that interface; else
// the first IPv6 entry of a running Ethernet interface with a carrier that is not loopback,
// point-to-point or promiscuous; else the primary interface; 0 when there is none at all.
// The list's cursor is kept.
u32 FindDeviceInterface(const LNetIfList& list);
u32 FindDeviceInterface();
