/*
 * Converts addresses between the caller's form and the kernel's and wraps the socket calls on
 * plain descriptors, so that callers see byte counts, flags or small codes. Opening makes the
 * socket, sets the options that must come before the bind, binds, and reads the port back. Sending
 * passes its address through ToSockaddr and receiving passes the sender's through FromSockaddr,
 * which keeps byte order handling in one place. Nothing is remembered here between calls: the
 * state is all in the descriptor, which the caller owns until PlatformUdpClose.
 */
#include "platform/PlatformUdp.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Returns the length of the structure it filled, since the kernel wants the family's own size and
// not that of sockaddr_storage.
socklen_t ToSockaddr(const PlatformUdpAddr& a, sockaddr_storage& out)
{
    // The fields not set below, such as the IPv6 flow information, must go to the kernel as zero.
    std::memset(&out, 0, sizeof out);
    if (a.mIPv6) {
        auto* s = reinterpret_cast<sockaddr_in6*>(&out);
        s->sin6_family = AF_INET6;
        s->sin6_port = htons(a.mPort);
        std::memcpy(&s->sin6_addr, a.mAddr6, 16);
        s->sin6_scope_id = a.mScopeId;
        return sizeof(sockaddr_in6);
    }
    auto* s = reinterpret_cast<sockaddr_in*>(&out);
    s->sin_family = AF_INET;
    s->sin_port = htons(a.mPort);
    s->sin_addr.s_addr = htonl(a.mAddr4);
    return sizeof(sockaddr_in);
}

void FromSockaddr(const sockaddr_storage& in, PlatformUdpAddr& out)
{
    // A family other than the two below leaves these defaults: an IPv6 address of all zeros with
    // port 0.
    out = PlatformUdpAddr();
    if (in.ss_family == AF_INET6) {
        const auto* s = reinterpret_cast<const sockaddr_in6*>(&in);
        out.mIPv6 = true;
        std::memcpy(out.mAddr6, &s->sin6_addr, 16);
        out.mPort = ntohs(s->sin6_port);
        out.mScopeId = s->sin6_scope_id;
    } else if (in.ss_family == AF_INET) {
        const auto* s = reinterpret_cast<const sockaddr_in*>(&in);
        out.mIPv6 = false;
        out.mAddr4 = ntohl(s->sin_addr.s_addr);
        out.mPort = ntohs(s->sin_port);
    }
}

bool SetIntOption(int fd, int level, int name, int value)
{
    return setsockopt(fd, level, name, &value, sizeof value) == 0;
}

int32_t BindToDevice(int fd, uint32_t index)
{
    // The option takes an interface name, not an index, so the index is looked up first; an index
    // without an interface ends as a refusal.
    char name[IF_NAMESIZE + 1] = {};
    if (!if_indextoname(index, name))
        return kPlatformUdpDeviceRefused;
    if (setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, name, socklen_t(std::strlen(name))) != 0)
        return kPlatformUdpDeviceRefused;
    return kPlatformUdpDeviceBound;
}

int32_t MapSendRecvError()
{
    // Must run straight after the failed call, before anything else can change errno. A full send
    // queue (ENOBUFS) passes with time, so it counts as "again" and not as a failure.
    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) ? kPlatformUdpAgain
                                                                         : kPlatformUdpFailed;
}

}  // namespace

bool PlatformUdpOpen(bool ipv6, uint16_t port, bool reuse, uint32_t deviceIndex,
                     PlatformUdpOpenResult& result)
{
    result = PlatformUdpOpenResult();
    const int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0)
        return false;
    // Port sharing has to be set before bind to count for it. A refusal is not reported here; if
    // the port is in use, the bind below fails instead.
    if (reuse)
        SetIntOption(fd, SOL_SOCKET, SO_REUSEPORT, 1);
    // A refused device does not fail the open. The caller has to look at mDevice to learn that the
    // socket is not tied to the interface.
    if (deviceIndex != 0)
        result.mDevice = BindToDevice(fd, deviceIndex);
    // The address bytes stay zero, which is the wildcard address in both families.
    PlatformUdpAddr any;
    any.mIPv6 = ipv6;
    any.mPort = port;
    sockaddr_storage sa;
    const socklen_t len = ToSockaddr(any, sa);
    // The port is read back because port 0 lets the kernel choose one, and mPort must then hold
    // the real number.
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), len) != 0 ||
        !PlatformUdpLocalPort(fd, result.mPort)) {
        close(fd);
        // Also drops the device code already stored, so a failed open leaves only default values.
        result = PlatformUdpOpenResult();
        return false;
    }
    // Without this option the kernel refuses to send to IPv4 broadcast addresses.
    SetIntOption(fd, SOL_SOCKET, SO_BROADCAST, 1);
    result.mFd = fd;
    return true;
}

void PlatformUdpClose(int32_t fd)
{
    // The -1 of a failed open may be passed and does nothing.
    if (fd >= 0)
        close(fd);
}

bool PlatformUdpLocalPort(int32_t fd, uint16_t& port)
{
    sockaddr_storage sa;
    socklen_t len = sizeof sa;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return false;
    PlatformUdpAddr a;
    FromSockaddr(sa, a);
    port = a.mPort;
    return true;
}

int32_t PlatformUdpSendTo(int32_t fd, const PlatformUdpAddr& to, const void* bytes,
                          uint32_t length)
{
    sockaddr_storage sa;
    const socklen_t len = ToSockaddr(to, sa);
    for (;;) {
        const ssize_t n = sendto(fd, bytes, length, MSG_NOSIGNAL,
                                 reinterpret_cast<sockaddr*>(&sa), len);
        // Zero is a success too: a datagram may be empty.
        if (n >= 0)
            return int32_t(n);
        if (errno != EINTR)
            return MapSendRecvError();
    }
}

int32_t PlatformUdpRecvFrom(int32_t fd, PlatformUdpAddr& from, void* buffer, uint32_t capacity)
{
    for (;;) {
        sockaddr_storage sa;
        // The length goes in as capacity and comes back as the size used, so each retry has to set
        // it again.
        socklen_t len = sizeof sa;
        std::memset(&sa, 0, sizeof sa);
        const ssize_t n = recvfrom(fd, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&sa), &len);
        if (n >= 0) {
            FromSockaddr(sa, from);
            return int32_t(n);
        }
        if (errno != EINTR)
            return MapSendRecvError();
    }
}

bool PlatformUdpSetMulticastInterface6(int32_t fd, uint32_t index)
{
    const unsigned int value = index;
    return setsockopt(fd, IPPROTO_IPV6, IPV6_MULTICAST_IF, &value, sizeof value) == 0;
}

bool PlatformUdpMembership4(int32_t fd, uint32_t group, uint32_t interfaceAddr, bool join)
{
    ip_mreq mreq;
    std::memset(&mreq, 0, sizeof mreq);
    mreq.imr_multiaddr.s_addr = htonl(group);
    mreq.imr_interface.s_addr = htonl(interfaceAddr);
    return setsockopt(fd, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &mreq,
                      sizeof mreq) == 0;
}

bool PlatformUdpSetRecvDstAddr4(int32_t fd, bool on)
{
    return SetIntOption(fd, IPPROTO_IP, IP_PKTINFO, on ? 1 : 0);
}

int32_t PlatformUdpRecvMsg(int32_t fd, PlatformUdpAddr& from, void* buffer, uint32_t capacity,
                           uint32_t& ifIndex, uint32_t& dstAddr)
{
    // Cleared before the first try, so both are 0 after a failure as well; from is written only
    // when a datagram arrived.
    ifIndex = 0;
    dstAddr = 0;
    for (;;) {
        sockaddr_storage sa;
        std::memset(&sa, 0, sizeof sa);
        // The headers are read in place, hence the alignment.
        alignas(cmsghdr) unsigned char control[128];
        iovec iov{buffer, capacity};
        msghdr msg;
        // recvmsg writes lengths and flags back into the structure, so it is built afresh for each
        // try.
        std::memset(&msg, 0, sizeof msg);
        msg.msg_name = &sa;
        msg.msg_namelen = sizeof sa;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(fd, &msg, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return MapSendRecvError();
        }
        FromSockaddr(sa, from);
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            // The length check makes sure that a whole in_pktinfo is there before it is copied.
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO &&
                c->cmsg_len >= CMSG_LEN(sizeof(in_pktinfo))) {
                in_pktinfo info;
                // Copied out because the data of a control message need not be aligned for the
                // structure.
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                ifIndex = uint32_t(info.ipi_ifindex);
                dstAddr = ntohl(info.ipi_addr.s_addr);
            }
        }
        return int32_t(n);
    }
}
