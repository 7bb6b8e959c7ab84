/*
 * Wraps a platform UDP socket in blocking calls and uses two of them to time request and answer
 * pairs. The echo thread owns the receiving end of one socket while the calling thread sends,
 * waits for the answer and only then sends again, so one exchange is under way at a time.
 */
#include "BenchUdp.h"

#include "platform/PlatformPoll.h"
#include "platform/PlatformUdp.h"
#include "tests/support/LoopbackAddr.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace bench {

namespace {

// Marks the result as IPv6 and copies 16 address bytes whatever a holds, so Send needs an IPv6
// address.
PlatformUdpAddr ToPlatform(const NetAddr& a)
{
    PlatformUdpAddr p;
    p.mIPv6 = true;
    std::memcpy(p.mAddr6, a.mAddr, 16);
    p.mPort = a.mPort;
    return p;
}

}  // namespace

BenchUdp::~BenchUdp()
{
    if (mFd >= 0)
        PlatformUdpClose(mFd);
}

bool BenchUdp::Open()
{
    PlatformUdpOpenResult made;
    if (!PlatformUdpOpen(true, 0, false, testsupport::LoopbackIndex(), made))
        return false;
    mFd = made.mFd;
    mPort = made.mPort;
    return true;
}

bool BenchUdp::Send(const NetAddr& to, const void* bytes, u32 length)
{
    return PlatformUdpSendTo(mFd, ToPlatform(to), bytes, length) == i32(length);
}

i32 BenchUdp::Receive(NetAddr& from, void* buffer, u32 capacity, i32 timeoutMs)
{
    PlatformPollEntry entry;
    entry.mFd = mFd;
    entry.mWant = kPlatformPollRead;
    // An interrupted poll, or a wake-up with nothing to read, starts another wait with the full
    // timeoutMs, so the total wait can exceed it.
    for (;;) {
        const i32 n = PlatformPoll(&entry, 1, timeoutMs);
        if (n == kPlatformPollInterrupted)
            continue;
        if (n <= 0)
            return -1;
        PlatformUdpAddr sender;
        const i32 got = PlatformUdpRecvFrom(mFd, sender, buffer, capacity);
        if (got == kPlatformUdpAgain)
            continue;
        if (got < 0)
            return -1;
        from = NetAddr::IPv6(sender.mAddr6, sender.mPort);
        return got;
    }
}

double BareRoundTripUs(u32 requestBytes, u32 answerBytes, u32 count)
{
    BenchUdp client;
    BenchUdp echo;
    if (!client.Open() || !echo.Open())
        return -1;
    const NetAddr echoAt = testsupport::Loopback6(echo.Port());
    std::thread peer([&] {
        std::vector<u8> buffer(2048);
        std::vector<u8> answer(answerBytes, 0x5A);
        NetAddr from;
        for (;;) {
            const i32 n = echo.Receive(from, buffer.data(), u32(buffer.size()), 2000);
            // A timeout or error also ends the thread, so join returns even if the stop datagram
            // is lost. For the same reason requestBytes must not be 1.
            if (n <= 0 || n == 1)
                return;  // a one-byte datagram ends it
            echo.Send(from, answer.data(), answerBytes);
        }
    });
    std::vector<u8> request(requestBytes, 0xA5);
    std::vector<u8> buffer(2048);
    NetAddr from;
    bool ok = true;
    auto exchange = [&] {
        // After one failure ok stays false and the remaining exchanges do no socket work.
        ok = ok && client.Send(echoAt, request.data(), requestBytes) &&
             client.Receive(from, buffer.data(), u32(buffer.size()), 2000) == i32(answerBytes);
    };
    for (u32 i = 0; i < count / 10; ++i)
        exchange();  // warm-up
    const auto start = std::chrono::steady_clock::now();
    for (u32 i = 0; i < count; ++i)
        exchange();
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    const u8 stop = 0;
    // Sent after a failure too: the thread uses echo by reference and must be joined before either
    // is destroyed.
    client.Send(echoAt, &stop, 1);
    peer.join();
    return ok ? us / count : -1;
}

}  // namespace bench
