#pragma once

// The address record of the device link: an IPv6 or IPv4 address and a UDP port, copied byte
// for byte. The network interface is not part of it: every session is bound to the interface
// that the interface choice gives.

#include "foundation/LTypes.h"

struct NetAddr {
    // IPv6: the address in network order. IPv4: the address as a host-order u32 in the first
    // 4 bytes (memcpy), the other 12 not significant.
    u8 mAddr[16];
    u16 mPort;  // host order
    u8 mIPv6;   // 1 IPv6, 0 IPv4

    static NetAddr IPv6(const u8 (&address)[16], u16 port);
    static NetAddr IPv4(u32 hostOrderAddress, u16 port);

    // The IPv4 address (host order); meaningful only when mIPv6 is 0.
    u32 IPv4Address() const;
    // An IPv6 multicast address (ff00::/8) or an IPv4 multicast address (224.0.0.0/4).
    bool IsMulticast() const;
    // The addresses are equal; the ports are not compared.
    bool SameHost(const NetAddr& other) const;
};

// Equal families and ports, and equal significant address bytes.
bool operator==(const NetAddr& a, const NetAddr& b);
inline bool operator!=(const NetAddr& a, const NetAddr& b)
{
    return !(a == b);
}
