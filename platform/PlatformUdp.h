#pragma once

// UDP sockets for IPv4 and IPv6 (BSD sockets underneath). The functions work on descriptors
// that PlatformUdpOpen made; every failure is one of the small codes below and errno never
// leaves this file. Sockets are closed on exec.
//
// A socket is bound to an interface with SO_BINDTODEVICE at its making (before bind), so that
// it sends and receives on that interface only; IPv4 datagrams report their receiving
// interface and destination address through IP_PKTINFO.

#include <cstdint>

// A socket address. For IPv4 the address is a host-order number; the scope id only matters
// for IPv6 link-local and multicast destinations.
struct PlatformUdpAddr {
    bool mIPv6 = true;
    uint8_t mAddr6[16] = {};  // network order
    uint32_t mAddr4 = 0;      // host order
    uint16_t mPort = 0;       // host order
    uint32_t mScopeId = 0;
};

// Results of the send and receive calls (a count of bytes otherwise).
constexpr int32_t kPlatformUdpFailed = -1;
constexpr int32_t kPlatformUdpAgain = -2;  // would block, or no buffer space: try once ready

// How the socket was bound to the interface asked for.
constexpr int32_t kPlatformUdpDeviceNone = 0;     // none asked for
constexpr int32_t kPlatformUdpDeviceBound = 1;    // SO_BINDTODEVICE took effect
constexpr int32_t kPlatformUdpDeviceRefused = 2;  // not permitted (CAP_NET_RAW), or no such
                                                  // interface: the socket is not bound to one

struct PlatformUdpOpenResult {
    int32_t mFd = -1;
    uint16_t mPort = 0;  // the bound port, host order
    int32_t mDevice = kPlatformUdpDeviceNone;
};

// Makes a datagram socket of the family, with SO_REUSEPORT when reuse is set, bound to the
// interface deviceIndex (0: none) and then to the wildcard address and port (0: any), with
// SO_BROADCAST. False (and nothing open) when the socket cannot be made or bound, or its port
// cannot be read back. Any thread.
bool PlatformUdpOpen(bool ipv6, uint16_t port, bool reuse, uint32_t deviceIndex,
                     PlatformUdpOpenResult& result);
void PlatformUdpClose(int32_t fd);
// The bound port (host order); false when it cannot be read.
bool PlatformUdpLocalPort(int32_t fd, uint16_t& port);

// Sends one datagram; interrupted calls are retried. Bytes sent, kPlatformUdpAgain or
// kPlatformUdpFailed.
int32_t PlatformUdpSendTo(int32_t fd, const PlatformUdpAddr& to, const void* bytes,
                          uint32_t length);
// Receives one datagram of at most capacity bytes (a longer one is cut); interrupted calls are
// retried. Bytes received, kPlatformUdpAgain when none is waiting, or kPlatformUdpFailed.
int32_t PlatformUdpRecvFrom(int32_t fd, PlatformUdpAddr& from, void* buffer, uint32_t capacity);

// The interface of outgoing IPv6 multicast datagrams (IPV6_MULTICAST_IF).
bool PlatformUdpSetMulticastInterface6(int32_t fd, uint32_t index);
// IPv4 multicast membership; both addresses host order.
bool PlatformUdpMembership4(int32_t fd, uint32_t group, uint32_t interfaceAddr, bool join);
// Turns on or off the reporting of the receiving interface and destination address of IPv4
// datagrams (IP_PKTINFO).
bool PlatformUdpSetRecvDstAddr4(int32_t fd, bool on);
// As PlatformUdpRecvFrom; ifIndex and dstAddr (host order) come from the datagram's
// IP_PKTINFO, each 0 when it carries none.
int32_t PlatformUdpRecvMsg(int32_t fd, PlatformUdpAddr& from, void* buffer, uint32_t capacity,
                           uint32_t& ifIndex, uint32_t& dstAddr);
