#pragma once

// A non-blocking UDP socket for IPv4 or IPv6 whose readiness the socket watcher reports to a
// callback, on the watcher thread (owners only arm a run-loop timer there). Watches are
// one-shot: SendTo, RecvFrom and RecvMsg re-arm the socket when they find it not ready.
//
// The socket is bound to its network interface when it is made (SO_BINDTODEVICE), so
// BindToInterface with another interface makes a new socket, with a new local port when the
// port was 0. Where the binding is refused (it needs CAP_NET_RAW on older kernels), the
// socket stays unbound and its link-local and multicast traffic still goes over the chosen
// interface through the scope id and IPV6_MULTICAST_IF.
//
// Main thread only, apart from the callback.

#include "device/NetAddr.h"
#include "foundation/LTypes.h"

// Socket events given to the callback.
constexpr u32 kUdpReadable = 0;
constexpr u32 kUdpWritable = 1;

using CUdpSocketCallback = void (*)(void* context, u32 event);

// What RecvMsg found in a datagram's ancillary data; each 0 when it carries none.
struct CUdpRecvInfo {
    u32 mIfIndex;  // the receiving interface
    u32 mDstAddr;  // the IPv4 destination address, host order
};

class CUdpSocket {
public:
    CUdpSocket(void* context, CUdpSocketCallback callback);
    virtual ~CUdpSocket();  // Close
    CUdpSocket(const CUdpSocket&) = delete;
    CUdpSocket& operator=(const CUdpSocket&) = delete;

    virtual bool IsOpen() const { return mFd >= 0; }
    virtual u16 LocalPort() const { return mLocalPort; }
    // Makes the socket (IPv6 when ipv6 is 1), SO_REUSEPORT with reuse 1, bound to the wildcard
    // address and port (0: any), SO_BROADCAST, watched by the socket watcher. For IPv6 the
    // scope id is kept for destinations. 0 done (also when open already), 1 failed.
    virtual u32 Open(u16 port, u8 ipv6, u32 scopeId, u8 reuse);
    // Unwatches and closes; nothing when closed.
    virtual void Close();
    // Bytes sent; 0 when the send must wait (the writable watch is armed); -1 on failure or
    // when closed. IPv6 destinations get the socket's scope id.
    virtual i32 SendTo(const NetAddr& to, const void* bytes, u32 length);
    // Bytes received, the sender in from; 0 when nothing is waiting (the readable watch is
    // armed); -1 on failure or when closed. A datagram longer than capacity is cut.
    virtual i32 RecvFrom(NetAddr& from, void* buffer, u32 capacity);
    // RecvFrom that leaves the watch alone when nothing is waiting: the caller either waits
    // itself (WaitReadable) or arms the watch (ArmReadable).
    i32 TryRecvFrom(NetAddr& from, void* buffer, u32 capacity);
    // Waits on the calling thread, up to us microseconds, until a datagram is waiting. True
    // when one is (or the socket is in error: the next receive reports it).
    bool WaitReadable(u32 us);
    // The watcher reports the next datagram to the callback (once).
    void ArmReadable();
    // Binds the socket to the interface (see above). IPv6: index 0 means the primary
    // interface, and the index becomes the scope id and the multicast interface (also when
    // the options fail). False when closed, when a new socket could not be made, or when its
    // name cannot be read.
    virtual bool BindToInterface(u32 index);
    // IPv4 multicast membership; addresses in host order.
    virtual bool JoinGroup(u32 group, u32 interfaceAddr);
    virtual bool LeaveGroup(u32 group, u32 interfaceAddr);
    // Reports the receiving interface and IPv4 destination of datagrams to RecvMsg.
    virtual bool EnableRecvDstAddr(bool on);
    // RecvFrom with the datagram's receiving interface and destination.
    virtual i32 RecvMsg(NetAddr& from, void* buffer, u32 capacity, CUdpRecvInfo& info);

    u32 ScopeId() const { return mScopeId; }
    // The interface the socket was made for (0 none); BoundToDevice tells whether the kernel
    // took the binding.
    u32 Interface() const { return mInterface; }
    bool BoundToDevice() const { return mBoundToDevice; }

private:
    static void WatcherCallback(void* context, u32 kind);
    i32 MapResult(i32 result, u32 watchKind);
    i32 Receive(NetAddr& from, void* buffer, u32 capacity);

    void* mContext;  // not owned
    CUdpSocketCallback mCallback;
    i32 mFd = -1;    // owned
    u16 mLocalPort = 0;
    u32 mScopeId = 0;
    // How the socket was made, so that it can be made again for another interface.
    u16 mOpenPort = 0;
    u8 mIPv6 = 1;
    u8 mReuse = 0;
    u32 mInterface = 0;
    bool mBoundToDevice = false;
};
