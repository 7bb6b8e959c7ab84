#pragma once

// A blocking UDP socket on the loopback interface for the benchmark's own peers, and the bare
// lock-step round trip that every TFTP client's time per block is compared with.

#include "device/NetAddr.h"
#include "foundation/LTypes.h"

#include <vector>

namespace bench {

class BenchUdp {
public:
    BenchUdp() = default;
    ~BenchUdp();
    BenchUdp(const BenchUdp&) = delete;
    BenchUdp& operator=(const BenchUdp&) = delete;

    // An IPv6 socket bound to the loopback interface and any port; false when none was made.
    bool Open();
    u16 Port() const { return mPort; }
    bool Send(const NetAddr& to, const void* bytes, u32 length);
    // The next datagram's length (and its sender), or -1 when none came within timeoutMs.
    i32 Receive(NetAddr& from, void* buffer, u32 capacity, i32 timeoutMs);

private:
    i32 mFd = -1;  // owned
    u16 mPort = 0;
};

// Microseconds per round trip of count exchanges between this thread and an echo thread:
// this side sends requestBytes, the echo answers with answerBytes (a TFTP read is 4 and
// blksize + 4, a write the other way round). Negative when the sockets could not be made.
double BareRoundTripUs(u32 requestBytes, u32 answerBytes, u32 count);

}  // namespace bench
