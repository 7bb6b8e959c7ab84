/*
 * Builds and compares address records that keep either family in the same 16 bytes, with mIPv6
 * deciding how many of them count and how they are read.
 */
#include "device/NetAddr.h"

#include <cstring>

NetAddr NetAddr::IPv6(const u8 (&address)[16], u16 port)
{
    NetAddr a;
    std::memcpy(a.mAddr, address, 16);
    a.mPort = port;
    a.mIPv6 = 1;
    return a;
}

NetAddr NetAddr::IPv4(u32 hostOrderAddress, u16 port)
{
    NetAddr a;
    // Gives the 12 bytes that IPv4 leaves unused a defined value, since the record is copied
    // whole.
    std::memset(a.mAddr, 0, sizeof a.mAddr);
    std::memcpy(a.mAddr, &hostOrderAddress, 4);
    a.mPort = port;
    a.mIPv6 = 0;
    return a;
}

u32 NetAddr::IPv4Address() const
{
    u32 address;
    std::memcpy(&address, mAddr, 4);
    return address;
}

bool NetAddr::IsMulticast() const
{
    return mIPv6 ? mAddr[0] == 0xFF : (IPv4Address() >> 28) == 0xE;
}

bool NetAddr::SameHost(const NetAddr& other) const
{
    if (mIPv6 != other.mIPv6)
        return false;
    return std::memcmp(mAddr, other.mAddr, mIPv6 ? 16 : 4) == 0;
}

bool operator==(const NetAddr& a, const NetAddr& b)
{
    return a.mPort == b.mPort && a.SameHost(b);
}
