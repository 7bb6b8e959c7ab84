/*
 * Wraps one non-blocking UDP descriptor on top of the platform layer, converting addresses on the
 * way in and out. SendTo, RecvFrom and RecvMsg pass their outcome through one mapping that turns
 * "not ready" into 0 and arms a one-shot watch; when that fires, the watcher thread hands the
 * event to the owner's callback. Open records how the socket was made, so that BindToInterface can
 * close it and make it again for another interface.
 */
#include "device/CUdpSocket.h"

#include "device/LNetIfList.h"
#include "foundation/LFdWatcher.h"
#include "platform/PlatformPoll.h"
#include "platform/PlatformUdp.h"

#include <cstring>

namespace {

PlatformUdpAddr ToPlatform(const NetAddr& a, u32 scopeId)
{
    PlatformUdpAddr p;
    p.mIPv6 = a.mIPv6 != 0;
    p.mPort = a.mPort;
    if (p.mIPv6) {
        std::memcpy(p.mAddr6, a.mAddr, 16);
        p.mScopeId = scopeId;
    } else {
        p.mAddr4 = a.IPv4Address();
    }
    return p;
}

NetAddr FromPlatform(const PlatformUdpAddr& p)
{
    // The sender's scope id is dropped here; a reply gets one again from the socket's own mScopeId
    // in ToPlatform.
    if (p.mIPv6)
        return NetAddr::IPv6(p.mAddr6, p.mPort);
    return NetAddr::IPv4(p.mAddr4, p.mPort);
}

}  // namespace

CUdpSocket::CUdpSocket(void* context, CUdpSocketCallback callback)
    : mContext(context), mCallback(callback)
{
}

CUdpSocket::~CUdpSocket()
{
    // Inside a destructor this runs the class's own Close, not an override in a derived class.
    Close();
}

u32 CUdpSocket::Open(u16 port, u8 ipv6, u32 scopeId, u8 reuse)
{
    // An open socket is left as it is: the new arguments are ignored and 0 is returned.
    if (IsOpen())
        return 0;
    PlatformUdpOpenResult made;
    if (!PlatformUdpOpen(ipv6 == 1, port, reuse == 1, mInterface, made))
        return 1;
    // Members are set only after the watch is in place, so on failure IsOpen() stays false and the
    // descriptor has to be closed here.
    if (!WatchFd(made.mFd, this, WatcherCallback)) {
        PlatformUdpClose(made.mFd);
        return 1;
    }
    mFd = made.mFd;
    mLocalPort = made.mPort;
    // Keeps the port asked for, not the one obtained: after a request for 0, reopening asks for
    // any port again.
    mOpenPort = port;
    mIPv6 = ipv6 == 1 ? 1 : 0;
    mReuse = reuse == 1 ? 1 : 0;
    mScopeId = mIPv6 ? scopeId : 0;
    mBoundToDevice = made.mDevice == kPlatformUdpDeviceBound;
    if (mIPv6 && mInterface != 0)
        PlatformUdpSetMulticastInterface6(mFd, mInterface);
    return 0;
}

void CUdpSocket::Close()
{
    if (!IsOpen())
        return;
    UnwatchFd(mFd);  // no callback runs for the descriptor once this returns
    // The system may reuse the descriptor number once it is closed, so the watch has to be gone
    // first.
    PlatformUdpClose(mFd);
    mFd = -1;
    mLocalPort = 0;
    mBoundToDevice = false;
}

i32 CUdpSocket::MapResult(i32 result, u32 watchKind)
{
    if (result >= 0)
        return result;
    if (result == kPlatformUdpAgain) {
        ArmFdWatch(mFd, watchKind);
        return 0;
    }
    return -1;
}

i32 CUdpSocket::SendTo(const NetAddr& to, const void* bytes, u32 length)
{
    if (!IsOpen())
        return -1;
    const i32 sent = PlatformUdpSendTo(mFd, ToPlatform(to, mScopeId), bytes, length);
    return MapResult(sent, kFdWatchWrite);
}

i32 CUdpSocket::Receive(NetAddr& from, void* buffer, u32 capacity)
{
    PlatformUdpAddr sender;
    i32 got;
    // An empty datagram is skipped: answering 0 for it would leave the socket unwatched.
    do {
        got = PlatformUdpRecvFrom(mFd, sender, buffer, capacity);
    } while (got == 0);
    if (got > 0)
        from = FromPlatform(sender);
    return got;
}

i32 CUdpSocket::RecvFrom(NetAddr& from, void* buffer, u32 capacity)
{
    if (!IsOpen())
        return -1;
    return MapResult(Receive(from, buffer, capacity), kFdWatchRead);
}

i32 CUdpSocket::TryRecvFrom(NetAddr& from, void* buffer, u32 capacity)
{
    if (!IsOpen())
        return -1;
    const i32 got = Receive(from, buffer, capacity);
    // Unlike MapResult, "not ready" becomes 0 without arming a watch.
    return got == kPlatformUdpAgain ? 0 : (got < 0 ? -1 : got);
}

bool CUdpSocket::WaitReadable(u32 us)
{
    return IsOpen() && PlatformWaitReadableUs(mFd, us);
}

void CUdpSocket::ArmReadable()
{
    if (IsOpen())
        ArmFdWatch(mFd, kFdWatchRead);
}

bool CUdpSocket::BindToInterface(u32 index)
{
    if (!IsOpen())
        return false;
    if (mIPv6 && index == 0)
        index = PrimaryInterfaceIndex();
    if (index != mInterface) {
        // The binding is made before bind, where no privilege is needed: a new socket.
        const u16 port = mOpenPort;
        const u8 ipv6 = mIPv6;
        const u8 reuse = mReuse;
        const u32 scopeId = mScopeId;
        // Group memberships and receive options go with the old descriptor, so JoinGroup and
        // EnableRecvDstAddr belong after this call.
        Close();
        // Set before Open, which reads it to bind the new socket; it keeps the new index even when
        // Open fails.
        mInterface = index;
        if (Open(port, ipv6, scopeId, reuse) != 0)
            return false;
    }
    if (mIPv6) {
        mScopeId = index;
        PlatformUdpSetMulticastInterface6(mFd, index);
    }
    u16 port;
    return PlatformUdpLocalPort(mFd, port);
}

bool CUdpSocket::JoinGroup(u32 group, u32 interfaceAddr)
{
    return IsOpen() && PlatformUdpMembership4(mFd, group, interfaceAddr, true);
}

bool CUdpSocket::LeaveGroup(u32 group, u32 interfaceAddr)
{
    return IsOpen() && PlatformUdpMembership4(mFd, group, interfaceAddr, false);
}

bool CUdpSocket::EnableRecvDstAddr(bool on)
{
    return IsOpen() && PlatformUdpSetRecvDstAddr4(mFd, on);
}

i32 CUdpSocket::RecvMsg(NetAddr& from, void* buffer, u32 capacity, CUdpRecvInfo& info)
{
    // Cleared first, so that a result of 0 or -1 leaves no stale values.
    info.mIfIndex = 0;
    info.mDstAddr = 0;
    if (!IsOpen())
        return -1;
    PlatformUdpAddr sender;
    u32 ifIndex = 0;
    u32 dstAddr = 0;
    i32 got;
    do {
        got = PlatformUdpRecvMsg(mFd, sender, buffer, capacity, ifIndex, dstAddr);
    } while (got == 0);
    if (got > 0) {
        from = FromPlatform(sender);
        info.mIfIndex = ifIndex;
        info.mDstAddr = dstAddr;
    }
    return MapResult(got, kFdWatchRead);
}

void CUdpSocket::WatcherCallback(void* context, u32 kind)
{
    auto* socket = static_cast<CUdpSocket*>(context);
    if (socket->mCallback && (kind == kFdWatchRead || kind == kFdWatchWrite))
        socket->mCallback(socket->mContext, kind == kFdWatchRead ? kUdpReadable : kUdpWritable);
}
