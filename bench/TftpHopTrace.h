#pragma once

// Where a block's time goes: timestamps per block, taken by a lock-step TFTP peer of the
// benchmark's own and by the stream the project's client reads from or writes into, and the
// time a datagram takes from the socket watcher thread to a main-loop timer. Nothing is
// measured inside the product.

#include "device/CTftpClient.h"
#include "foundation/LTypes.h"

#include <vector>

namespace bench {

// Medians over the blocks of one transfer, in microseconds.
struct HopTrace {
    bool mOk = false;
    u32 mBlocks = 0;
    double mPerBlockUs = 0;  // the whole transfer's time per block
    double mMedianBlockUs = 0;  // the median block, from one packet of the peer's to the next
    double mToClientUs = 0;  // the peer sends (DATA k, or the ACK before block k) until the
                             // client's stream takes or gives block k
    double mToPeerUs = 0;    // from there until the client's answer is in the peer's hands
    double mPeerUs = 0;      // the peer's own turn
};

// The project's client reads (write false) or writes content at blockSize against the peer.
HopTrace TraceTransfer(CTftpClient& client, bool write, u32 blockSize, const std::vector<u8>& content);

// Medians of count datagrams, in microseconds.
struct HandOverTrace {
    bool mOk = false;
    double mToWatcherUs = 0;  // sent until the socket watcher's callback runs
    double mToMainUs = 0;     // the callback arms a main-loop timer until that timer runs
};

HandOverTrace TraceHandOver(u32 count);

// What single pieces of a block's way cost, in microseconds (means of many).
struct PieceCosts {
    double mStreamWriteUs = 0;  // one 1428-byte block written to a growing memory stream
    double mReArmUs = 0;        // an armed main-loop timer armed again (from the main thread)
    double mTimerHopUs = 0;     // a main-loop timer armed for 0 ms until its callback runs
};

PieceCosts MeasurePieces();

}  // namespace bench
