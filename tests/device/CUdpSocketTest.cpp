// The device link's UDP socket and address record, on loopback.

#include "device/CUdpSocket.h"
#include "device/LNetIfList.h"
#include "device/NetAddr.h"
#include "foundation/LEventFlag.h"
#include "tests/support/LoopbackAddr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace {

// Checks address comparison and the multicast test on plain values, then sends real datagrams
// between sockets on the loopback interface. Each socket reports through a callback into an Events
// record, which counts the event and sets a flag that the test waits on. In the receiving tests
// the order of calls matters: a receive that finds nothing arms a one-shot watch, then the
// datagram is sent, the flag awaited and the datagram fetched.
constexpr u32 kBoxMs = 5000;  // guard of every wait for a callback

using testsupport::Loopback6;
using testsupport::LoopbackIndex;

// The counters are atomic and completion goes through a flag, so the callback may run on another
// thread than the test body.
struct Events {
    std::atomic<int> mReadable{0};
    std::atomic<int> mWritable{0};
    LEventFlag mCalled;

    static void Call(void* context, u32 event)
    {
        auto* e = static_cast<Events*>(context);
        (event == kUdpReadable ? e->mReadable : e->mWritable)++;
        // Set after the count is raised, so a test that wakes from the wait already reads the new
        // count.
        e->mCalled.Set();
    }
};

TEST(NetAddr, EqualityComparesFamilyPortAndTheSignificantBytes)
{
    NetAddr a = NetAddr::IPv4(0x0A000001, 61020);
    NetAddr b = a;
    std::memset(b.mAddr + 4, 0xAB, 12);  // not significant for IPv4
    EXPECT_EQ(a, b);
    b.mPort = 61021;
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.SameHost(b));

    const u8 v6[16] = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0, 0, 1};
    NetAddr c = NetAddr::IPv6(v6, 61020);
    NetAddr d = c;
    d.mAddr[15] ^= 1;
    EXPECT_NE(c, d);
    EXPECT_NE(a, c);  // the same first bytes never make an IPv4 and an IPv6 address equal
    std::memcpy(d.mAddr, a.mAddr, 16);
    // d still has port 61020, so with a's bytes copied in and the family flag cleared nothing
    // significant differs any more.
    d.mIPv6 = 0;
    EXPECT_EQ(a, d);
}

TEST(NetAddr, MulticastAddressesOfBothFamilies)
{
    const u8 allNodes[16] = {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(NetAddr::IPv6(allNodes, 1).IsMulticast());
    EXPECT_FALSE(Loopback6(1).IsMulticast());
    EXPECT_TRUE(NetAddr::IPv4(0xE0000001, 1).IsMulticast());   // 224.0.0.1
    EXPECT_FALSE(NetAddr::IPv4(0xFFFFFFFF, 1).IsMulticast());  // broadcast
}

class CUdpSocketTest : public testing::Test {
protected:
    void SetUp() override
    {
        mLoopback = LoopbackIndex();
        // Index 0 must not get through: BindToInterface(0) selects the primary interface, and the
        // tests would leave loopback.
        ASSERT_NE(mLoopback, 0u);
    }

    // mReceiver and mSender, open on IPv6 and any port.
    void OpenPair()
    {
        // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to end the test too.
        ASSERT_EQ(mReceiver.Open(0, 1, 0, 0), 0u);
        ASSERT_EQ(mSender.Open(0, 1, 0, 0), 0u);
    }
    NetAddr ReceiverAddr() const { return Loopback6(mReceiver.LocalPort()); }

    u32 mLoopback = 0;
    // Both Events records stand before the sockets that hold their addresses: they are built first
    // and destroyed last, so a late callback still finds its record.
    Events mEvents;
    Events mSenderEvents;
    CUdpSocket mReceiver{&mEvents, Events::Call};
    CUdpSocket mSender{&mSenderEvents, Events::Call};
    u8 mBuffer[64];
};

TEST_F(CUdpSocketTest, ClosedSocketRefusesToSendOrReceive)
{
    CUdpSocket socket(&mEvents, Events::Call);
    u8 byte = 0;
    NetAddr from;
    EXPECT_FALSE(socket.IsOpen());
    // The -1 keeps a closed socket apart from an open one with nothing waiting, which returns 0.
    EXPECT_EQ(socket.SendTo(Loopback6(9), &byte, 1), -1);
    EXPECT_EQ(socket.RecvFrom(from, &byte, 1), -1);
    EXPECT_FALSE(socket.BindToInterface(mLoopback));
}

TEST_F(CUdpSocketTest, OpeningAnOpenSocketChangesNothing)
{
    CUdpSocket socket(&mEvents, Events::Call);
    ASSERT_EQ(socket.Open(0, 1, 0, 0), 0u);
    const u16 port = socket.LocalPort();
    EXPECT_NE(port, 0);
    // The arguments differ from the first call, yet the result is still success and the socket
    // keeps its port.
    EXPECT_EQ(socket.Open(0, 0, 0, 1), 0u);
    EXPECT_EQ(socket.LocalPort(), port);
}

TEST_F(CUdpSocketTest, DatagramIsReportedOnceAndReceivedWithItsSender)
{
    CUdpSocket receiver(&mEvents, Events::Call);
    Events senderEvents;
    CUdpSocket sender(&senderEvents, Events::Call);
    ASSERT_EQ(receiver.Open(0, 1, 0, 0), 0u);
    ASSERT_EQ(sender.Open(0, 1, 0, 0), 0u);
    ASSERT_TRUE(receiver.BindToInterface(mLoopback));
    ASSERT_TRUE(sender.BindToInterface(mLoopback));
    EXPECT_EQ(receiver.ScopeId(), mLoopback);

    u8 buffer[64];
    NetAddr from;
    EXPECT_EQ(receiver.RecvFrom(from, buffer, sizeof buffer), 0);  // nothing yet: armed
    ASSERT_EQ(sender.SendTo(Loopback6(receiver.LocalPort()), "abc", 3), 3);
    ASSERT_TRUE(mEvents.mCalled.WaitMs(kBoxMs));
    ASSERT_EQ(receiver.RecvFrom(from, buffer, sizeof buffer), 3);
    EXPECT_EQ(std::memcmp(buffer, "abc", 3), 0);
    EXPECT_EQ(from, Loopback6(sender.LocalPort()));

    // The watch is one-shot: the next datagram is reported only after RecvFrom re-armed it.
    ASSERT_EQ(sender.SendTo(Loopback6(receiver.LocalPort()), "de", 2), 2);
    // The receive that returned 3 did not arm the watch, so "de" arrives unreported. The wait can
    // time out here because the earlier successful wait used up the flag.
    EXPECT_FALSE(mEvents.mCalled.WaitMs(100));
    EXPECT_EQ(receiver.RecvFrom(from, buffer, sizeof buffer), 2);
    EXPECT_EQ(receiver.RecvFrom(from, buffer, sizeof buffer), 0);
    ASSERT_EQ(sender.SendTo(Loopback6(receiver.LocalPort()), "f", 1), 1);
    ASSERT_TRUE(mEvents.mCalled.WaitMs(kBoxMs));
    // Three datagrams but two reports: "abc" and "f" each met an armed watch, "de" did not.
    EXPECT_EQ(mEvents.mReadable.load(), 2);
    EXPECT_EQ(mEvents.mWritable.load(), 0);
}

TEST_F(CUdpSocketTest, OwnerThatWaitsItselfLeavesTheWatchAloneUntilItArmsIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenPair());
    NetAddr from;
    EXPECT_EQ(mReceiver.TryRecvFrom(from, mBuffer, sizeof mBuffer), 0);  // nothing, not armed
    EXPECT_FALSE(mReceiver.WaitReadable(1000));
    ASSERT_EQ(mSender.SendTo(ReceiverAddr(), "ab", 2), 2);
    ASSERT_TRUE(mReceiver.WaitReadable(5000000));
    EXPECT_EQ(mReceiver.TryRecvFrom(from, mBuffer, sizeof mBuffer), 2);
    EXPECT_EQ(from, Loopback6(mSender.LocalPort()));
    EXPECT_FALSE(mEvents.mCalled.WaitMs(100));  // the watcher was never asked
    ASSERT_EQ(mSender.SendTo(ReceiverAddr(), "c", 1), 1);
    mReceiver.ArmReadable();  // a datagram that is waiting already is reported at once
    ASSERT_TRUE(mEvents.mCalled.WaitMs(kBoxMs));
    EXPECT_EQ(mReceiver.TryRecvFrom(from, mBuffer, sizeof mBuffer), 1);
    EXPECT_EQ(mEvents.mReadable.load(), 1);
}

TEST_F(CUdpSocketTest, EmptyDatagramDoesNotLeaveTheSocketUnwatched)
{
    ASSERT_NO_FATAL_FAILURE(OpenPair());
    NetAddr from;
    EXPECT_EQ(mReceiver.RecvFrom(from, mBuffer, sizeof mBuffer), 0);
    ASSERT_EQ(mSender.SendTo(ReceiverAddr(), "", 0), 0);
    ASSERT_TRUE(mEvents.mCalled.WaitMs(kBoxMs));
    // The empty datagram is skipped; 0 then means "nothing waiting" and the watch is armed.
    EXPECT_EQ(mReceiver.RecvFrom(from, mBuffer, sizeof mBuffer), 0);
    // Had the receive before returned 0 for the empty datagram itself, without arming, this one
    // would go unreported and the wait would time out.
    ASSERT_EQ(mSender.SendTo(ReceiverAddr(), "x", 1), 1);
    ASSERT_TRUE(mEvents.mCalled.WaitMs(kBoxMs));
    EXPECT_EQ(mReceiver.RecvFrom(from, mBuffer, sizeof mBuffer), 1);
}

TEST_F(CUdpSocketTest, BindingToAnotherInterfaceMakesANewSocketBoundAtItsMaking)
{
    CUdpSocket socket(&mEvents, Events::Call);
    ASSERT_EQ(socket.Open(0, 1, 0, 0), 0u);
    EXPECT_EQ(socket.Interface(), 0u);
    ASSERT_TRUE(socket.BindToInterface(mLoopback));
    EXPECT_EQ(socket.Interface(), mLoopback);
    EXPECT_EQ(socket.ScopeId(), mLoopback);
    EXPECT_TRUE(socket.IsOpen());
    // Binding succeeds even where the system does not allow a device binding, so the checks above
    // hold either way and the rest is skipped.
    if (!socket.BoundToDevice())
        GTEST_SKIP() << "binding a socket to an interface is not permitted here";
    const u16 port = socket.LocalPort();
    ASSERT_TRUE(socket.BindToInterface(mLoopback));  // the same interface: the same socket
    EXPECT_EQ(socket.LocalPort(), port);
}

TEST_F(CUdpSocketTest, IPv6IndexZeroMeansThePrimaryInterface)
{
    CUdpSocket socket(&mEvents, Events::Call);
    ASSERT_EQ(socket.Open(0, 1, 0, 0), 0u);
    ASSERT_TRUE(socket.BindToInterface(0));
    EXPECT_EQ(socket.ScopeId(), PrimaryInterfaceIndex());
}

TEST_F(CUdpSocketTest, IPv4DatagramReportsItsInterfaceAndDestination)
{
    CUdpSocket receiver(&mEvents, Events::Call);
    Events senderEvents;
    CUdpSocket sender(&senderEvents, Events::Call);
    ASSERT_EQ(receiver.Open(0, 0, 0, 0), 0u);
    ASSERT_EQ(sender.Open(0, 0, 0, 0), 0u);
    ASSERT_TRUE(receiver.BindToInterface(mLoopback));
    ASSERT_TRUE(sender.BindToInterface(mLoopback));
    ASSERT_TRUE(receiver.EnableRecvDstAddr(true));
    u8 buffer[16];
    NetAddr from;
    CUdpRecvInfo info;
    // An empty RecvMsg arms the watch just as RecvFrom does; without this call the wait below
    // would have nothing to wake it.
    EXPECT_EQ(receiver.RecvMsg(from, buffer, sizeof buffer, info), 0);
    ASSERT_EQ(sender.SendTo(NetAddr::IPv4(0x7F000001, receiver.LocalPort()), "v4", 2), 2);
    ASSERT_TRUE(mEvents.mCalled.WaitMs(kBoxMs));
    ASSERT_EQ(receiver.RecvMsg(from, buffer, sizeof buffer, info), 2);
    EXPECT_EQ(from, NetAddr::IPv4(0x7F000001, sender.LocalPort()));
    EXPECT_EQ(info.mIfIndex, mLoopback);
    EXPECT_EQ(info.mDstAddr, 0x7F000001u);
}

}  // namespace
