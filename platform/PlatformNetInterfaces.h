#pragma once

// The machine's network interfaces as the Linux kernel reports them: the address list of
// getifaddrs copied into plain records, and the facts that the kernel keeps in files (Wi-Fi,
// carrier, the default routes, the interfaces present).
//
// The files are read below a root folder: "" (the default) is the running system, so
// "<root>/sys/class/net/eth0/carrier" is the real "/sys/class/net/eth0/carrier". Tests point
// the root at a fake tree. The address list always comes from the kernel.
//
// Main thread only; the root is process-wide. Every call reads afresh; nothing is cached.

#include <cstdint>
#include <string>
#include <vector>

// PlatformNetIfAddr::mFamily.
constexpr int32_t kPlatformNetNone = 0; // no address, or one of another family
constexpr int32_t kPlatformNetLink = 1; // the interface's link-level entry; mLinkType is set
constexpr int32_t kPlatformNetIPv4 = 2;
constexpr int32_t kPlatformNetIPv6 = 3;

// PlatformNetIfAddr::mFlags. The values are those of the IFF_ bits of BSD and Linux, so the
// usual masks (loopback, point-to-point and promiscuous: 0x118) keep their meaning.
constexpr uint32_t kPlatformNetIfUp = 0x1;
constexpr uint32_t kPlatformNetIfBroadcast = 0x2;
constexpr uint32_t kPlatformNetIfLoopback = 0x8;
constexpr uint32_t kPlatformNetIfPointToPoint = 0x10;
constexpr uint32_t kPlatformNetIfRunning = 0x40;
constexpr uint32_t kPlatformNetIfPromisc = 0x100;
constexpr uint32_t kPlatformNetIfMulticast = 0x1000;
constexpr uint32_t kPlatformNetIfLowerUp = 0x10000; // Linux: the link layer has a carrier

// Link-level types of PlatformNetIfAddr::mLinkType (the kernel's ARPHRD_ numbers).
constexpr uint32_t kPlatformNetLinkEthernet = 1; // also Wi-Fi, which looks like Ethernet
constexpr uint32_t kPlatformNetLinkLoopback = 772;

// One entry of the address list: one address of one interface, or the interface's link-level
// entry (every interface has one, also without addresses and while down).
struct PlatformNetIfAddr {
    std::string mName;
    uint32_t mIndex = 0;  // interface index; 0 when the interface went away meanwhile
    uint32_t mFlags = 0;  // kPlatformNetIf... bits of the interface
    int32_t mFamily = kPlatformNetNone;
    uint32_t mLinkType = 0;   // kPlatformNetLink entries only
    uint8_t mAddr6[16] = {};  // kPlatformNetIPv6: the address in network order
    uint32_t mAddr4 = 0;      // kPlatformNetIPv4: the address in host order
    uint32_t mMask4 = 0;      // kPlatformNetIPv4: the netmask in host order (0 when none)
    bool mHasPeer4 = false;   // kPlatformNetIPv4: a broadcast (or point-to-point peer) address
                              // of the IPv4 family comes with the entry
};

// The root folder of the kernel's files; null reads as "". Set it before the other calls.
void PlatformNetSetSystemRoot(const char* root);
const std::string& PlatformNetSystemRoot();

// Replaces out with the kernel's address list (getifaddrs), in its order. False when the
// list cannot be had; out is then empty.
bool PlatformNetListAddresses(std::vector<PlatformNetIfAddr>& out);

// Interface names that are used in file paths must be real interface names: 1 to 15 bytes,
// no '/', not "." or "..". Others have no facts (false, or -1 for the carrier).

// The interface is a Wi-Fi interface (its sysfs folder has "wireless" or "phy80211").
bool PlatformNetIsWireless(const char* name);

// The carrier of the interface from sysfs: 1 present, 0 absent, -1 unknown (no such file, or
// the kernel refuses to tell, as it does while the interface is down).
int32_t PlatformNetCarrier(const char* name);

// The interfaces of the default routes, each name once: those of the IPv6 routes
// (/proc/net/ipv6_route) when at least one exists, else those of the IPv4 routes
// (/proc/net/route). Lowest metric first, equal metrics in the order of the file. Routes that
// are not up, or that reject their traffic (the kernel's "unreachable" default), do not count.
std::vector<std::string> PlatformNetDefaultRouteInterfaces();

// The interfaces in order of preference, standing in for a service order: the interfaces of
// the default routes (as above), then every other interface of /sys/class/net by interface
// index (those whose index cannot be read last, by name). Loopback interfaces are left out.
// The list says nothing about whether an interface is running.
std::vector<std::string> PlatformNetServiceOrder();
