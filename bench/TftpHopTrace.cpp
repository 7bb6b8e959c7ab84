/*
 * Splits the time per block of the project's client into spans and times the pieces around it.
 * TraceTransfer runs the client against a StampingPeer on a second thread while a StampingStream
 * stamps blocks on the client's side; both use one steady clock, so their stamps can be
 * subtracted. TraceHandOver sends numbered datagrams from a thread to a HandOverProbe, whose
 * callbacks stamp them, and MeasurePieces times a stream write and two timer operations by
 * themselves. What a helper thread records is evaluated after its join. The last two functions
 * turn the main run loop themselves, so they belong on the main thread.
 */
#include "TftpHopTrace.h"

#include "BenchTftpRun.h"
#include "BenchUdp.h"

#include "device/CUdpSocket.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"
#include "foundation/LByteStream.h"
#include "framework/LCFTimer.h"
#include "framework/LRunLoopHost.h"
#include "platform/PlatformRunLoop.h"
#include "tests/support/LoopbackAddr.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace bench {

namespace {

constexpr u16 kOpRrq = 1;
constexpr u16 kOpWrq = 2;
constexpr u16 kOpData = 3;
constexpr u16 kOpAck = 4;
constexpr u16 kOpOack = 6;
constexpr i32 kResendMs = 1000;
constexpr int kResends = 5;

i64 NowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

u16 Get16(const u8* p)
{
    return u16((p[0] << 8) | p[1]);
}

// Network byte order, the low 16 bits of v: block 65537 goes out as 1, which is why Exchange masks
// the number it expects.
void Put16(u8* p, u32 v)
{
    p[0] = u8(v >> 8);
    p[1] = u8(v);
}

double MedianUs(std::vector<i64> ns)
{
    if (ns.empty())
        return 0;
    std::nth_element(ns.begin(), ns.begin() + ns.size() / 2, ns.end());
    return double(ns[ns.size() / 2]) / 1000.0;
}

// The client's stream: takes (read) or gives (write) the blocks and stamps each one.
class StampingStream final : public LByteStream {
public:
    // A source makes this the read-only stream of a write transfer, null the writable one of a
    // read. stamps must already have its final size, the block count + 1, and outlive the stream.
    StampingStream(const std::vector<u8>* source, u32 blockSize, std::vector<i64>& stamps)
        : LByteStream(source ? kStreamReadOnly : kStreamWritable),
          mSource(source),
          mBlockSize(blockSize),
          mStamps(stamps)
    {
        mReceived.reserve(stamps.size() * blockSize);  // no copying in the middle of a read
    }
    void Seek(u64 position) override { mPosition = position; }
    void Flush() override {}
    void Write(const void* bytes, u64 count) override
    {
        Stamp(mPosition);
        const auto* b = static_cast<const u8*>(bytes);
        mReceived.insert(mReceived.end(), b, b + count);
        mPosition += count;
    }
    void Read(void* destination, u64& count) override
    {
        // A block may be read in pieces; the piece that begins it gives the stamp. count comes in
        // as the bytes wanted and goes out as the bytes delivered, 0 at the end.
        if (mPosition % mBlockSize == 0)
            Stamp(mPosition);
        const u64 left = mPosition < mSource->size() ? mSource->size() - mPosition : 0;
        count = std::min(count, left);
        std::memcpy(destination, mSource->data() + mPosition, size_t(count));
        mPosition += count;
    }
    const std::vector<u8>& Received() const { return mReceived; }

private:
    void Stamp(u64 position)
    {
        // Position 2856 at 1428 bytes is block 3. 0 marks an unset stamp, so the first access to a
        // block wins, and numbers past the vector are dropped.
        const u64 block = position / mBlockSize + 1;
        if (block < mStamps.size() && mStamps[block] == 0)
            mStamps[block] = NowNs();
    }

    const std::vector<u8>* mSource;  // not owned; null for a read
    u32 mBlockSize;
    std::vector<i64>& mStamps;       // not owned; by block number
    std::vector<u8> mReceived;
};

// A lock-step TFTP peer on its own thread: serves one read of content or takes one write,
// with an option acknowledgement of blockSize, and stamps every packet by block number.
class StampingPeer {
public:
    StampingPeer(bool write, u32 blockSize, const std::vector<u8>& content, u32 blocks)
        : mWrite(write), mBlockSize(blockSize), mContent(content)
    {
        mSent.assign(blocks + 1, 0);
        mGot.assign(blocks + 1, 0);
        mTaken.reserve(content.size());  // no copying in the middle of a write
    }

    bool Open() { return mSocket.Open(); }
    u16 Port() const { return mSocket.Port(); }
    void Start() { mThread = std::thread([this] { mOk = mWrite ? TakeWrite() : ServeRead(); }); }
    // Waits for the peer's thread; mOk, mSent, mGot and mTaken may be read after it. Start must
    // have run, as join needs a thread.
    bool Finish()
    {
        mThread.join();
        return mOk;
    }

    // Read: when DATA k went out and when ACK k came. Write: when ACK k went out and when
    // DATA k came.
    std::vector<i64> mSent;
    std::vector<i64> mGot;
    std::vector<u8> mTaken;  // what a write delivered

private:
    // Sends packet until an answer (op, block) comes, stamping the sends into sent[block]
    // and the answer into got (each when given); false when none came.
    bool Exchange(const u8* packet, u32 length, u16 op, u32 block, i64* sent, i64* got,
                  u8* answer, i32& answerLength)
    {
        for (int attempt = 0; attempt <= kResends; ++attempt) {
            // Overwritten at each resend, so the stamp is that of the last send.
            if (sent)
                *sent = NowNs();
            mSocket.Send(mClient, packet, length);
            // Other packets, such as a repeated ACK of the block before, are dropped without a
            // resend; that waits for Receive to fail. Answering duplicates would double the
            // packets for the rest of the transfer.
            for (;;) {
                NetAddr from;
                answerLength = mSocket.Receive(from, answer, 2048, kResendMs);
                if (answerLength < 0)
                    break;  // resend
                if (answerLength >= 4 && Get16(answer) == op && Get16(answer + 2) == (block & 0xFFFF)) {
                    if (got)
                        *got = NowNs();
                    return true;
                }
            }
        }
        return false;
    }

    // Keeps the sender's address in mClient, where the later packets go. File name and options of
    // the request are not read: the peer acknowledges its own block size.
    bool AwaitRequest(u16 op)
    {
        u8 buffer[2048];
        const i32 n = mSocket.Receive(mClient, buffer, sizeof buffer, 5000);
        return n >= 2 && Get16(buffer) == op;
    }

    // Writes the code, then name and value with their zero bytes, and returns the length: 2 + 8 +
    // 5 = 15 for 1428.
    u32 Oack(u8* packet) const
    {
        Put16(packet, kOpOack);
        u32 at = 2;
        std::memcpy(packet + at, "blksize", 8);
        at += 8;
        const std::string size = std::to_string(mBlockSize);
        std::memcpy(packet + at, size.c_str(), size.size() + 1);
        return at + u32(size.size()) + 1;
    }

    bool ServeRead()
    {
        if (!AwaitRequest(kOpRrq))
            return false;
        std::vector<u8> packet(4 + mBlockSize);
        u8 answer[2048];
        i32 answerLength = 0;
        if (!Exchange(packet.data(), Oack(packet.data()), kOpAck, 0, nullptr, nullptr, answer,
                      answerLength))
            return false;
        for (u32 block = 1;; ++block) {
            const size_t at = size_t(block - 1) * mBlockSize;
            // The inner min keeps the subtraction from going below zero. Block 2938 of 4 MiB at
            // 1428 starts at 4194036 and carries 268 bytes; at 512, block 8193 starts at the very
            // end and is empty. Either is shorter than a full block and ends the loop.
            const u32 n = u32(std::min<size_t>(mBlockSize, mContent.size() - std::min(at, mContent.size())));
            Put16(packet.data(), kOpData);
            Put16(packet.data() + 2, block);
            std::memcpy(packet.data() + 4, mContent.data() + at, n);
            if (!Exchange(packet.data(), 4 + n, kOpAck, block, &mSent[block], &mGot[block],
                          answer, answerLength))
                return false;
            if (n < mBlockSize)
                return true;
        }
    }

    bool TakeWrite()
    {
        if (!AwaitRequest(kOpWrq))
            return false;
        u8 packet[64];
        u8 answer[2048];
        i32 answerLength = 0;
        u32 length = Oack(packet);
        for (u32 block = 1;; ++block) {
            // packet still holds the answer to the block before, so each round sends ACK block - 1
            // (at first the option acknowledgement, which takes the place of ACK 0) and waits for
            // DATA block.
            if (!Exchange(packet, length, kOpData, block, &mSent[block - 1], &mGot[block], answer,
                          answerLength))
                return false;
            const u32 n = u32(answerLength - 4);
            mTaken.insert(mTaken.end(), answer + 4, answer + 4 + n);
            Put16(packet, kOpAck);
            Put16(packet + 2, block);
            length = 4;
            if (n < mBlockSize) {
                // Nothing follows the last ACK, so it is sent once and stamped here instead of in
                // Exchange.
                mSent[block] = NowNs();
                mSocket.Send(mClient, packet, length);  // the last ACK
                return true;
            }
        }
    }

    bool mWrite;
    u32 mBlockSize;
    const std::vector<u8>& mContent;
    BenchUdp mSocket;
    NetAddr mClient{};
    std::thread mThread;
    bool mOk = false;
};

}  // namespace

HopTrace TraceTransfer(CTftpClient& client, bool write, u32 blockSize, const std::vector<u8>& content)
{
    HopTrace trace;
    const u32 blocks = u32(content.size() / blockSize + 1);
    StampingPeer peer(write, blockSize, content, blocks);
    if (!peer.Open())
        return trace;
    std::vector<i64> stamps(blocks + 1, 0);
    StampingStream* stream = nullptr;
    // Open has to come first, as the client needs the port. The peer waits 5 s for the request, so
    // it starts right before the transfer.
    peer.Start();
    const double seconds = RunProjectTransfer(
        client, testsupport::Loopback6(peer.Port()), write, "trace.bin",
        [&]() -> LByteStream* {
            stream = new StampingStream(write ? &content : nullptr, blockSize, stamps);
            return stream;
        });
    const bool peerOk = peer.Finish();
    trace.mOk = seconds > 0 && peerOk && (write ? peer.mTaken == content : true);
    trace.mBlocks = blocks;
    trace.mPerBlockUs = seconds * 1e6 / blocks;
    std::vector<i64> toClient, toPeer, peerTurn, block;
    // Block 1 (the start) and the last block (the end) are left out.
    for (u32 k = 2; k + 1 < blocks; ++k) {
        block.push_back(peer.mGot[k + 1] - peer.mGot[k]);
        // For a write, block k follows ACK k - 1. The three spans add up to the time between two
        // sends of the peer: for a read, from DATA k sent over the stamp and ACK k to DATA k + 1
        // sent. Their medians need not add up exactly.
        toClient.push_back(stamps[k] - peer.mSent[write ? k - 1 : k]);
        toPeer.push_back(peer.mGot[k] - stamps[k]);
        peerTurn.push_back(write ? peer.mSent[k] - peer.mGot[k] : peer.mSent[k + 1] - peer.mGot[k]);
    }
    trace.mMedianBlockUs = MedianUs(block);
    trace.mToClientUs = MedianUs(toClient);
    trace.mToPeerUs = MedianUs(toPeer);
    trace.mPeerUs = MedianUs(peerTurn);
    return trace;
}

namespace {

// The hand-over as the device link had it: a socket watcher callback arms a main-loop timer,
// whose callback reads the datagram and answers.
class HandOverProbe {
public:
    explicit HandOverProbe(u32 count)
        : mSocket(this, OnSocket), mTimer(LRunLoopHost::Main(), this, OnTimer)
    {
        mWatched.assign(count, 0);
        mOnMain.assign(count, 0);
    }

    bool Open()
    {
        if (mSocket.Open(0, 1, 0, 0) != 0 || !mSocket.BindToInterface(testsupport::LoopbackIndex()))
            return false;
        NetAddr from;
        u8 scratch[8];
        mSocket.RecvFrom(from, scratch, sizeof scratch);  // arms the readable watch
        return true;
    }
    u16 Port() const { return mSocket.LocalPort(); }

    // Set in the socket callback and copied in the timer callback; atomic, so the two may run on
    // different threads.
    std::atomic<i64> mLastWatched{0};
    std::vector<i64> mWatched;
    std::vector<i64> mOnMain;

private:
    static void OnSocket(void* self, u32)
    {
        auto* probe = static_cast<HandOverProbe*>(self);
        // The stamp comes before Arm, or the timer could run first and copy the stamp of the
        // datagram before.
        probe->mLastWatched.store(NowNs());
        probe->mTimer.Arm(0);
    }
    static void OnTimer(void* self)
    {
        auto* probe = static_cast<HandOverProbe*>(self);
        const i64 now = NowNs();
        u8 buffer[64];
        NetAddr from;
        if (probe->mSocket.RecvFrom(from, buffer, sizeof buffer) < 4)
            return;
        u32 k = 0;
        std::memcpy(&k, buffer, 4);
        if (k < probe->mOnMain.size()) {
            probe->mOnMain[k] = now;
            probe->mWatched[k] = probe->mLastWatched.load();
        }
        // Nothing else waits (the peer waits for the answer): this arms the watch again, so the
        // next datagram comes through the watcher too.
        probe->mSocket.RecvFrom(from, buffer, sizeof buffer);
        // The answer goes last because it releases the next datagram; by then the watch has to be
        // armed.
        probe->mSocket.SendTo(from, buffer, 4);
    }

    CUdpSocket mSocket;
    LCFTimer mTimer;
};

}  // namespace

HandOverTrace TraceHandOver(u32 count)
{
    HandOverTrace trace;
    HandOverProbe probe(count);
    BenchUdp peer;
    if (!probe.Open() || !peer.Open())
        return trace;
    std::vector<i64> sent(count, 0);
    std::atomic<bool> done{false};
    bool ok = true;
    std::thread sender([&] {
        const NetAddr to = testsupport::Loopback6(probe.Port());
        u8 buffer[64];
        NetAddr from;
        for (u32 k = 0; k < count && ok; ++k) {
            sent[k] = NowNs();
            ok = peer.Send(to, &k, 4) && peer.Receive(from, buffer, sizeof buffer, 2000) == 4;
        }
        // done is set before the wake-up, so the loop below sees it at once instead of after its
        // wait.
        done.store(true);
        PlatformRunLoop::Main()->Wake();
    });
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    while (!done.load())
        loop->RunOnce(50);
    sender.join();
    std::vector<i64> toWatcher, toMain;
    // The first tenth, 500 of 5000, is left out as warm-up.
    for (u32 k = count / 10; k < count; ++k) {
        toWatcher.push_back(probe.mWatched[k] - sent[k]);
        toMain.push_back(probe.mOnMain[k] - probe.mWatched[k]);
    }
    trace.mOk = ok;
    trace.mToWatcherUs = MedianUs(toWatcher);
    trace.mToMainUs = MedianUs(toMain);
    return trace;
}

PieceCosts MeasurePieces()
{
    PieceCosts costs;
    constexpr u32 kBlocks = 2938;  // 4 MiB
    std::vector<u8> block(kTftpBlockSize, 0x3C);
    {
        // The buffer starts empty, so the figure includes its growth to about 4 MiB.
        LByteBuf target;
        LBufStream stream;
        stream.InitOnHandle(target);
        const i64 start = NowNs();
        for (u32 i = 0; i < kBlocks; ++i)
            stream.Write(block.data(), block.size());
        costs.mStreamWriteUs = double(NowNs() - start) / 1000.0 / kBlocks;
    }
    struct Hop {
        i64 mArmedAt = 0;
        i64 mTotalNs = 0;
        u32 mCalls = 0;
        LCFTimer* mTimer = nullptr;
        static void Fire(void* self)
        {
            auto* hop = static_cast<Hop*>(self);
            // Each hop is timed from just before its Arm to its callback, which arms the next one
            // until 2000 are done.
            hop->mTotalNs += NowNs() - hop->mArmedAt;
            if (++hop->mCalls < 2000) {
                hop->mArmedAt = NowNs();
                hop->mTimer->Arm(0);
            }
        }
    } hop;
    LCFTimer timer(LRunLoopHost::Main(), &hop, Hop::Fire);
    hop.mTimer = &timer;
    {
        constexpr u32 kArms = 100000;
        // Armed once beforehand, so the loop times arming an armed timer alone. The run loop is
        // not turned here, so the callback does not disturb the figure.
        timer.Arm(60000);
        const i64 start = NowNs();
        for (u32 i = 0; i < kArms; ++i)
            timer.Arm(60000);
        costs.mReArmUs = double(NowNs() - start) / 1000.0 / kArms;
    }
    hop.mArmedAt = NowNs();
    timer.Arm(0);
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    const i64 deadline = NowNs() + 10'000'000'000;
    while (hop.mCalls < 2000 && NowNs() < deadline)
        loop->RunOnce(50);
    // After the deadline the timer may still be armed, and hop, which its callback uses, is about
    // to go out of scope.
    timer.Invalidate();
    costs.mTimerHopUs = hop.mCalls ? double(hop.mTotalNs) / 1000.0 / hop.mCalls : -1;
    return costs;
}

}  // namespace bench
