// The TFTP client against the device emulator (tests/device/tvx_emulator.py, a child process on
// a free port of ::1 for every test) and against peers scripted by the test. Every session is
// bound to the loopback interface. Loops are time-boxed by a guard timer.

#include "TftpTestSupport.h"

#include "foundation/LThread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

using namespace tftptest;

// The next nothrow array allocation on this thread fails when set (an option that cannot be
// kept). ThreadSanitizer's runtime brings its own operator new; there the test is left out.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TFTP_TEST_NO_NEW_HOOK 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define TFTP_TEST_NO_NEW_HOOK 1
#endif

namespace {
thread_local bool tFailNextArray = false;
}  // namespace

#ifndef TFTP_TEST_NO_NEW_HOOK
// Otherwise the ordinary array allocation, so that the ordinary delete[] matches it.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (tFailNextArray) {
        tFailNextArray = false;
        return nullptr;
    }
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}
#endif

namespace {

class TftpClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        mLoopback = LoopbackIndex();
        ASSERT_NE(mLoopback, 0u) << "no loopback interface";
    }

    void StartEmulator(const std::vector<std::string>& args = {})
    {
        ASSERT_TRUE(mEmulator.Start(args)) << mEmulator.Error();
    }

    // Writes content to "/tvk/<name>" and compares what the device stored.
    void ExpectWrite(const std::string& name, const Bytes& content, u32 blockSize)
    {
        TftpOwner owner(mClient, mLoopback);
        ASSERT_TRUE(owner.Write(mEmulator.Address(), "/tvk/" + name, content)) << name;
        EXPECT_TRUE(owner.Result().Succeeded()) << name << " result " << owner.Result().mResult;
        EXPECT_EQ(owner.Result().mBlockSize, blockSize) << name;
        Bytes stored;
        ASSERT_TRUE(TempFolder::Get(mEmulator.File(name), stored)) << name << " was not stored";
        EXPECT_TRUE(stored == content) << name << ": " << stored.size() << " bytes stored of "
                                       << content.size();
    }

    // Puts content on the device as "/tvk/<name>" and reads it.
    void ExpectRead(const std::string& name, const Bytes& content, u32 blockSize)
    {
        TempFolder::Put(mEmulator.File(name), content);
        TftpOwner owner(mClient, mLoopback);
        ASSERT_TRUE(owner.Read(mEmulator.Address(), "/tvk/" + name)) << name;
        EXPECT_TRUE(owner.Result().Succeeded()) << name << " result " << owner.Result().mResult;
        EXPECT_EQ(owner.Result().mBlockSize, blockSize) << name;
        EXPECT_TRUE(owner.Result().mData == content)
            << name << ": " << owner.Result().mData.size() << " bytes read of " << content.size();
    }

    CTftpClient mClient{LRunLoopHost::Main(), 0};
    u32 mLoopback = 0;
    Emulator mEmulator;
};

// ---------------------------------------------------------------- sizes

struct BlockMode {
    const char* mName;
    std::vector<std::string> mEmulatorArgs;
    u32 mBlockSize;  // what the transfer must use
};

class TftpSizesTest : public TftpClientTest, public testing::WithParamInterface<BlockMode> {};

TEST_P(TftpSizesTest, ReadsAndWritesOfEverySizeArriveByteForByte)
{
    ASSERT_NO_FATAL_FAILURE(StartEmulator(GetParam().mEmulatorArgs));
    const u32 b = GetParam().mBlockSize;
    // Around the block size: a file of a multiple of it ends with an empty block.
    const size_t sizes[] = {0, 1, b - 1, b, b + 1, 2 * b, (3u << 20) + 5};
    for (size_t n : sizes) {
        const Bytes content = RandomBytes(n, u32(n));
        ExpectWrite("w" + std::to_string(n), content, b);
        ExpectRead("r" + std::to_string(n), content, b);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BlockSizes, TftpSizesTest,
    testing::Values(BlockMode{"Negotiated", {}, kTftpBlockSize},
                    BlockMode{"NoOptionAcknowledgement", {"--fault", "no-oack"},
                              kTftpDefaultBlockSize}),
    [](const testing::TestParamInfo<BlockMode>& info) { return std::string(info.param.mName); });

TEST_F(TftpClientTest, BlockNumbersWrapAfter65535Blocks)
{
    // Block numbers are 16 bits on the wire: 65541 blocks of 8 bytes pass block 65535.
    ASSERT_NO_FATAL_FAILURE(StartEmulator({"--max-blksize", "8"}));
    const Bytes content = RandomBytes(65540 * 8 + 3, 7);
    ExpectWrite("wrap", content, 8);
    ExpectRead("wrapped", content, 8);
}

// ---------------------------------------------------------------- faults of the network

struct PacketFault {
    const char* mWhat;
    bool mWrite;
    const char* mFault;  // as the emulator's --fault takes it
};

// The emulator counts the packets of each transfer from 1, resends included; it receives the
// request as packet 1. With an option acknowledgement a read goes OACK, DATA 1, DATA 2 ... and
// a write OACK, ACK 1, ACK 2 ...
const PacketFault kPacketFaults[] = {
    {"lost DATA 2", false, "drop:dir=send,packet=3,times=1"},
    {"lost ACK 1 of a read", false, "drop:dir=recv,packet=3,times=1"},
    {"lost ACK 1 of a write", true, "drop:dir=send,packet=2,times=1"},
    {"lost DATA 1 of a write", true, "drop:dir=recv,packet=2,times=1"},
    {"lost option acknowledgement", false, "drop:dir=send,packet=1,times=1"},
    {"lost ACK 0 (the OACK comes again)", false, "drop:dir=recv,packet=2,times=1"},
    {"duplicated DATA 2", false, "dup:dir=send,packet=3"},
    {"duplicated ACK 1", true, "dup:dir=send,packet=2"},
    {"duplicated DATA 1 of a write", true, "dup:dir=recv,packet=2"},
    {"delayed DATA 2", false, "delay:ms=400,packet=3"},
    {"ACK 1 delayed beyond the time-out", true, "delay:ms=1500,packet=2"},
};

TEST_F(TftpClientTest, LostDuplicatedAndDelayedPacketsStillGiveTheWholeFile)
{
    const Bytes content = RandomBytes(3 * kTftpBlockSize + 100, 3);
    for (const PacketFault& f : kPacketFaults) {
        SCOPED_TRACE(f.mWhat);
        mEmulator.Stop();
        ASSERT_NO_FATAL_FAILURE(StartEmulator({"--fault", f.mFault}));
        if (f.mWrite)
            ExpectWrite("faulty", content, kTftpBlockSize);
        else
            ExpectRead("faulty", content, kTftpBlockSize);
    }
}

// ---------------------------------------------------------------- answers of the device

TEST_F(TftpClientTest, DeviceErrorTwoEndsTheTransferWithThatCode)
{
    ASSERT_NO_FATAL_FAILURE(StartEmulator({"--fault", "error:code=2"}));
    for (bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        TempFolder::Put(mEmulator.File("refused"), Bytes(10, 1));
        const Bytes content(100, 2);
        TftpOwner owner(mClient, mLoopback);
        ASSERT_TRUE(owner.Open(mEmulator.Address(), write, "/tvk/refused", &content));
        ASSERT_TRUE(owner.Finish());
        const Outcome& o = owner.Result();
        EXPECT_EQ(o.mNewTransfers, 0);  // nothing to begin
        EXPECT_EQ(o.mTransfersDone, 1);
        EXPECT_EQ(o.mResult, kTftpResultError);
        EXPECT_EQ(o.mErrorCode, kTftpErrAccess);
        EXPECT_EQ(o.mSessionDone, 1);
        EXPECT_EQ(o.mSessionError, kTftpSessionErrNone);
    }
}

TEST_F(TftpClientTest, BlockSizeOutOfRangeIsRefusedWithError8)
{
    // RFC 2348: 8 to 65464; the device link takes 8 to the 1428 it asks for.
    for (const char* value : {"7", "1429", "0", "65464", "12x", ""}) {
        SCOPED_TRACE(value);
        mEmulator.Stop();
        ASSERT_NO_FATAL_FAILURE(
            StartEmulator({"--fault", std::string("bad-blksize:value=") + value}));
        TempFolder::Put(mEmulator.File("status"), Bytes(100, 3));
        TftpOwner owner(mClient, mLoopback);
        ASSERT_TRUE(owner.Read(mEmulator.Address(), "/tvk/status"));
        const Outcome& o = owner.Result();
        EXPECT_EQ(o.mNewTransfers, 0);
        EXPECT_EQ(o.mTransfersDone, 1);
        EXPECT_EQ(o.mResult, kTftpResultError);
        EXPECT_EQ(o.mErrorCode, kTftpErrOptions);
        EXPECT_TRUE(o.mData.empty());
    }
}

// A source that fails after its first bytes, as a file whose medium fails would.
class FailingSource final : public LByteStream {
public:
    explicit FailingSource(u64 good) : LByteStream(kStreamReadOnly), mGood(good) {}
    void Seek(u64 position) override { mPosition = position; }
    void Flush() override { SetError(kStreamErrNotWritable); }
    void Write(const void*, u64) override { SetError(kStreamErrNotWritable); }
    void Read(void* destination, u64& count) override
    {
        if (HasError() || mPosition + count > mGood) {
            SetError(kStreamErrRead);
            count = 0;
            return;
        }
        std::memset(destination, 'a', size_t(count));
        mPosition += count;
    }

private:
    u64 mGood;
};

TEST_F(TftpClientTest, StreamThatFailsEndsTheTransferWithAnError)
{
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    TempFolder::Put(mEmulator.File("big"), RandomBytes(5000, 9));
    {
        SCOPED_TRACE("read into a target that is full");
        u8 room[2000];
        TftpOwner owner(mClient, mLoopback);
        owner.mMakeStream = [&room] {
            auto* stream = new LBufStream;
            stream->InitOnBuffer(room, sizeof room);
            return stream;
        };
        ASSERT_TRUE(owner.Read(mEmulator.Address(), "/tvk/big"));
        EXPECT_EQ(owner.Result().mResult, kTftpResultError);
        EXPECT_EQ(owner.Result().mErrorCode, kTftpErrDiskFull);
    }
    {
        SCOPED_TRACE("write from a source that fails in its second block");
        TftpOwner owner(mClient, mLoopback);
        owner.mMakeStream = [] { return new FailingSource(kTftpBlockSize + 10); };
        ASSERT_TRUE(owner.Write(mEmulator.Address(), "/tvk/partial", Bytes()));
        EXPECT_EQ(owner.Result().mResult, kTftpResultError);
        EXPECT_EQ(owner.Result().mErrorCode, kTftpErrUndefined);
        Bytes stored;
        EXPECT_FALSE(TempFolder::Get(mEmulator.File("partial"), stored));  // never completed
    }
}

// ---------------------------------------------------------------- time-outs

TEST_F(TftpClientTest, ReadThatStopsReceivingEndsWithATimeOut)
{
    // DATA 1 comes too late.
    ASSERT_NO_FATAL_FAILURE(StartEmulator({"--fault", "delay:ms=5000,packet=2"}));
    TempFolder::Put(mEmulator.File("slow"), Bytes(3000, 4));
    CTftpTimings timings;
    timings.mReadIdleMs = 300;
    mClient.SetTimings(timings);
    TftpOwner owner(mClient, mLoopback);
    ASSERT_TRUE(owner.Read(mEmulator.Address(), "/tvk/slow"));
    EXPECT_EQ(owner.Result().mNewTransfers, 1);
    EXPECT_EQ(owner.Result().mResult, kTftpResultTimeout);
    EXPECT_EQ(owner.Result().mSessionDone, 1);
}

TEST_F(TftpClientTest, WriteWithoutProgressEndsWithATimeOut)
{
    // ACK 1 comes too late.
    ASSERT_NO_FATAL_FAILURE(StartEmulator({"--fault", "delay:ms=8000,packet=2"}));
    CTftpTimings timings;
    timings.mWriteIdleMs = 1200;  // the first resend after 1000 ms, the end at the next
    mClient.SetTimings(timings);
    TftpOwner owner(mClient, mLoopback);
    ASSERT_TRUE(owner.Write(mEmulator.Address(), "/tvk/stuck", Bytes(3000, 5)));
    EXPECT_EQ(owner.Result().mNewTransfers, 1);
    EXPECT_EQ(owner.Result().mResult, kTftpResultTimeout);
    EXPECT_EQ(owner.Result().mSessionDone, 1);
}

TEST_F(TftpClientTest, RequestNobodyAnswersIsSentElevenTimesThenTheSessionFails)
{
    ScriptedPeer silent;  // receives the requests and answers none
    ASSERT_TRUE(silent.IsOpen());
    CTftpTimings timings;
    timings.mRequestIntervalMs = 20;
    mClient.SetTimings(timings);
    TftpOwner owner(mClient, mLoopback);
    ASSERT_TRUE(owner.Read(Loopback6(silent.Port()), "/tvk/none"));
    RunMainUntil([&] { return silent.mReceived.size() >= 11; }, 2000);
    EXPECT_EQ(silent.mReceived.size(), 11u);
    EXPECT_EQ(owner.Result().mNewTransfers, 0);
    EXPECT_EQ(owner.Result().mTransfersDone, 0);
    EXPECT_EQ(owner.Result().mSessionDone, 1);
    EXPECT_EQ(owner.Result().mSessionError, kTftpSessionErrNoAnswer);
}

TEST_F(TftpClientTest, RequestTooLongForItsPacketEndsTheSessionWithoutSending)
{
    ScriptedPeer silent;
    ASSERT_TRUE(silent.IsOpen());
    TftpOwner owner(mClient, mLoopback);
    ASSERT_TRUE(owner.Open(Loopback6(silent.Port()), false, "/tvk/x", nullptr,
                           {{"serno", std::string(490, 'a')}}));
    ASSERT_TRUE(owner.Finish());
    EXPECT_EQ(owner.Result().mSessionError, kTftpSessionErrTooLong);
    RunMainUntil([] { return false; }, 100);  // room for a datagram that must not come
    EXPECT_TRUE(silent.mReceived.empty());
}

TEST_F(TftpClientTest, OptionThatCannotBeKeptFailsTheRequestWithoutSendingIt)
{
#ifdef TFTP_TEST_NO_NEW_HOOK
    GTEST_SKIP() << "no allocation hook under ThreadSanitizer";
#endif
    ScriptedPeer silent;
    ASSERT_TRUE(silent.IsOpen());
    CTftpClient client(LRunLoopHost::Main(), 0);  // a fresh session: its option list is empty
    bool done = false;
    CTftpSession* session = client.OpenSession(
        Loopback6(silent.Port()), 0, LStr("/tvk/x"), &done,
        [](void* d, u32 code, CTftpSession*, CTftpTransfer*, u32) {
            if (code == kTftpSessionDone)
                *static_cast<bool*>(d) = true;
        },
        mLoopback);
    ASSERT_TRUE(session);
    tFailNextArray = true;
    EXPECT_FALSE(session->AddOption(LStr("hwau"), LStr("1a2b")));
    tFailNextArray = false;
    session->StartRequest();
    ASSERT_TRUE(RunMainUntil([&] { return done; }, 5000));
    EXPECT_EQ(session->Error(), kTftpSessionErrOptionLost);
    client.CloseSession(session);
    RunMainUntil([] { return false; }, 100);  // room for a datagram that must not come
    EXPECT_TRUE(silent.mReceived.empty());
}

// ---------------------------------------------------------------- strangers

// A peer on another port of ::1 that sends what the test gives it and keeps what it gets.
struct Impostor {
    ScriptedPeer mPeer;
    bool ReceivedUnknownTid() const
    {
        for (const Bytes& p : mPeer.mReceived) {
            if (Opcode(p) == 5 && Number(p) == kTftpErrUnknownTid)
                return true;
        }
        return false;
    }
};

TEST_F(TftpClientTest, DatagramsFromAnotherPortDuringATransferAreRefusedAndIgnored)
{
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    const Bytes content = RandomBytes(4 * kTftpBlockSize + 9, 11);
    for (bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        Impostor impostor;
        ASSERT_TRUE(impostor.mPeer.IsOpen());
        TempFolder::Put(mEmulator.File("target"), content);
        TftpOwner owner(mClient, mLoopback);
        // Once the device's transfer port is known, a stranger on ::1 tries to take over:
        // forged data for a read, acknowledgements that would skip blocks for a write.
        owner.mOnNewTransfer = [&](CTftpSession* session, CTftpTransfer*) {
            const NetAddr client = Loopback6(session->LocalPort());
            if (write) {
                for (u16 block : {1, 2, 3})
                    impostor.mPeer.Send(client, Packet16(4, block));
            } else {
                impostor.mPeer.Send(client, DataPacket(1, Bytes(kTftpBlockSize, 0xEE)));
                impostor.mPeer.Send(client, DataPacket(2, Bytes(10, 0xEE)));
            }
        };
        ASSERT_TRUE(owner.Open(mEmulator.Address(), write, "/tvk/target", &content));
        ASSERT_TRUE(owner.Finish());
        EXPECT_TRUE(owner.Result().Succeeded());
        Bytes got = owner.Result().mData;
        if (write) {
            ASSERT_TRUE(TempFolder::Get(mEmulator.File("target"), got));
        }
        EXPECT_TRUE(got == content);
        RunMainUntil([&] { return impostor.ReceivedUnknownTid(); }, 2000);
        EXPECT_TRUE(impostor.ReceivedUnknownTid());
    }
}

TEST_F(TftpClientTest, FirstAnswerFromAnotherAddressIsRefused)
{
    // The request goes to ::1; the "answer" comes from 127.0.0.1 (seen as ::ffff:127.0.0.1).
    ScriptedPeer silent;
    ScriptedPeer stranger(0);
    ASSERT_TRUE(silent.IsOpen());
    ASSERT_TRUE(stranger.IsOpen());
    CTftpTimings timings;
    timings.mRequestIntervalMs = 30;
    mClient.SetTimings(timings);
    TftpOwner owner(mClient, mLoopback);
    CTftpSession* session = owner.Open(Loopback6(silent.Port()), false, "/tvk/x");
    ASSERT_TRUE(session);
    const NetAddr client = NetAddr::IPv4(0x7F000001, session->LocalPort());
    stranger.Send(client, OackPacket({{"blksize", "512"}}));
    stranger.Send(client, DataPacket(1, Bytes(5, 1)));
    ASSERT_TRUE(owner.Finish());
    EXPECT_EQ(owner.Result().mNewTransfers, 0);
    EXPECT_EQ(owner.Result().mSessionError, kTftpSessionErrNoAnswer);
    ASSERT_EQ(stranger.mReceived.size(), 2u);
    EXPECT_EQ(Opcode(stranger.mReceived[0]), 5);
    EXPECT_EQ(Number(stranger.mReceived[0]), kTftpErrUnknownTid);
}

// ---------------------------------------------------------------- scripted peers

// Answers a read request with the option acknowledgement given, then serves blocks.
class ScriptedRead {
public:
    ScriptedRead(const std::vector<std::pair<std::string, std::string>>& oack,
                 std::vector<Bytes> blocks)
        : mOack(oack), mBlocks(std::move(blocks))
    {
        mPeer.mHandler = [this](ScriptedPeer& peer, const NetAddr& from, const Bytes& p) {
            if (Opcode(p) == 1) {
                peer.Send(from, OackPacket(mOack));
            } else if (Opcode(p) == 4) {
                mAcks.push_back(Number(p));
                const u16 next = Number(p);  // the script's own order: block after the ACKed
                if (next < mBlocks.size())
                    peer.Send(from, DataPacket(mNumbers.empty() ? u16(next + 1) : mNumbers[next],
                                               mBlocks[next]));
            } else if (Opcode(p) == 5) {
                mErrors.push_back(Number(p));
            }
        };
    }

    ScriptedPeer mPeer;
    std::vector<std::pair<std::string, std::string>> mOack;
    std::vector<Bytes> mBlocks;      // sent after ACK 0, 1, 2 ... in turn
    std::vector<u16> mNumbers;       // block numbers to send them under (empty: 1, 2, 3 ...)
    std::vector<u16> mAcks;
    std::vector<u16> mErrors;
};

TEST_F(TftpClientTest, OptionsThatWereNotRequestedAreKeptAndIgnored)
{
    // The device adds an option nobody asked for; the transfer goes on as if it were not there.
    ASSERT_NO_FATAL_FAILURE(StartEmulator({"--fault", "extra-option:name=tsize,value=4000"}));
    const Bytes content = RandomBytes(2 * kTftpBlockSize + 7, 21);
    TempFolder::Put(mEmulator.File("extra"), content);
    for (bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        TftpOwner owner(mClient, mLoopback);
        std::string tsize;
        owner.mOnTransferDone = [&](CTftpTransfer* t) { tsize = OptionValue(t, "tsize"); };
        ASSERT_TRUE(owner.Open(mEmulator.Address(), write, "/tvk/extra", &content));
        ASSERT_TRUE(owner.Finish());
        EXPECT_TRUE(owner.Result().Succeeded()) << "result " << owner.Result().mResult << " code "
                                                << owner.Result().mErrorCode;
        EXPECT_EQ(owner.Result().mBlockSize, kTftpBlockSize);
        EXPECT_EQ(tsize, "4000");
        Bytes got = owner.Result().mData;
        if (write) {
            ASSERT_TRUE(TempFolder::Get(mEmulator.File("extra"), got));
        }
        EXPECT_TRUE(got == content);
    }
}

TEST_F(TftpClientTest, RequestedOptionsAndBlockSizeInCapitalsAreAccepted)
{
    ScriptedRead script({{"BLKSIZE", "1024"}, {"Serno", "TVX-9"}}, {Bytes(1024, 1), Bytes(3, 2)});
    TftpOwner owner(mClient, mLoopback);
    std::string serial;
    owner.mOnTransferDone = [&](CTftpTransfer* t) { serial = OptionValue(t, "serno"); };
    ASSERT_TRUE(owner.Open(Loopback6(script.mPeer.Port()), false, "/tvk/x", nullptr,
                           {{"serno", "0"}}));
    ASSERT_TRUE(owner.Finish());
    EXPECT_TRUE(owner.Result().Succeeded());
    EXPECT_EQ(owner.Result().mBlockSize, 1024u);
    EXPECT_EQ(owner.Result().mData.size(), 1027u);
    EXPECT_EQ(serial, "TVX-9");
}

TEST_F(TftpClientTest, DataLongerThanTheBlockSizeIsRefusedWithError4)
{
    ScriptedRead script({{"blksize", "512"}}, {Bytes(512, 1), Bytes(513, 2)});
    TftpOwner owner(mClient, mLoopback);
    ASSERT_TRUE(owner.Read(Loopback6(script.mPeer.Port()), "/tvk/x"));
    EXPECT_EQ(owner.Result().mResult, kTftpResultError);
    EXPECT_EQ(owner.Result().mErrorCode, kTftpErrIllegal);
    RunMainUntil([&] { return !script.mErrors.empty(); }, 2000);
    EXPECT_EQ(script.mErrors, std::vector<u16>{u16(kTftpErrIllegal)});
    EXPECT_EQ(script.mAcks, (std::vector<u16>{0, 1}));  // block 2 is never acknowledged
}

TEST_F(TftpClientTest, BlockThatWasNotDueIsNeitherWrittenNorAcknowledged)
{
    // After block 1 the peer sends block 3; acknowledging it would make the sender skip 2.
    // The client waits; the peer's own time-out logic is played by sending 2 after ACK 1 again.
    ScriptedPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    const Bytes b1(512, 1), b2(7, 2), wrong(512, 3);
    std::vector<u16> acks;
    peer.mHandler = [&](ScriptedPeer& p, const NetAddr& from, const Bytes& packet) {
        if (Opcode(packet) == 1) {
            p.Send(from, OackPacket({{"blksize", "512"}}));
        } else if (Opcode(packet) == 4) {
            acks.push_back(Number(packet));
            if (Number(packet) == 0) {
                p.Send(from, DataPacket(1, b1));
            } else if (Number(packet) == 1) {
                p.Send(from, DataPacket(3, wrong));
                p.Send(from, DataPacket(1, b1));  // a repeat: answered with ACK 1 again
            }
        }
    };
    TftpOwner owner(mClient, mLoopback);
    ASSERT_TRUE(owner.Open(Loopback6(peer.Port()), false, "/tvk/x"));
    RunMainUntil([&] { return acks.size() >= 3; }, 5000);
    const NetAddr client = Loopback6(owner.Session()->LocalPort());
    peer.mHandler = nullptr;
    peer.Send(client, DataPacket(2, b2));
    ASSERT_TRUE(owner.Finish());
    EXPECT_TRUE(owner.Result().Succeeded());
    Bytes expected = b1;
    expected.insert(expected.end(), b2.begin(), b2.end());
    EXPECT_TRUE(owner.Result().mData == expected);
    EXPECT_EQ(acks, (std::vector<u16>{0, 1, 1}));
}

// Answers the request with one packet and keeps the error codes it is sent.
struct FirstAnswer {
    explicit FirstAnswer(Bytes answer) : mAnswer(std::move(answer))
    {
        mPeer.mHandler = [this](ScriptedPeer& peer, const NetAddr& from, const Bytes& p) {
            if (Opcode(p) == 1 || Opcode(p) == 2)
                peer.Send(from, mAnswer);
            else if (Opcode(p) == 5)
                mErrors.push_back(Number(p));
        };
    }
    ScriptedPeer mPeer;
    Bytes mAnswer;
    std::vector<u16> mErrors;
};

TEST_F(TftpClientTest, TransferThatTheOwnerDoesNotBeginIsRefusedAndTheSessionEnds)
{
    struct Answer {
        const char* mWhat;
        bool mWrite;
        Bytes mPacket;
    };
    const Answer answers[] = {
        {"read with an option acknowledgement", false, OackPacket({{"blksize", "512"}})},
        {"read that begins with DATA 1", false, DataPacket(1, Bytes(100, 1))},
        {"write that begins with ACK 0", true, Packet16(4, 0)},
    };
    struct Refusal {
        const char* mWhat;
        bool mBegin;  // BeginTransfer without a stream, as an owner out of memory does
        u16 mCode;
    };
    const Refusal refusals[] = {{"not begun", false, u16(kTftpErrAccess)},
                                {"begun without a stream", true, u16(kTftpErrDiskFull)}};
    for (const Answer& a : answers) {
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(std::string(a.mWhat) + ", " + r.mWhat);
            FirstAnswer peer(a.mPacket);
            ASSERT_TRUE(peer.mPeer.IsOpen());
            TftpOwner owner(mClient, mLoopback);
            owner.mBegin = r.mBegin;
            owner.mMakeStream = [] { return nullptr; };
            const Bytes content(10, 2);
            ASSERT_TRUE(owner.Open(Loopback6(peer.mPeer.Port()), a.mWrite, "/tvk/x", &content));
            EXPECT_TRUE(owner.Finish(5000)) << "the session never ended";
            const Outcome& o = owner.Result();
            EXPECT_EQ(o.mNewTransfers, 1);
            EXPECT_EQ(o.mTransfersDone, 1);
            EXPECT_EQ(o.mResult, kTftpResultError);
            EXPECT_EQ(o.mErrorCode, r.mCode);
            EXPECT_EQ(o.mSessionDone, 1);
            RunMainUntil([&] { return !peer.mErrors.empty(); }, 2000);
            EXPECT_EQ(peer.mErrors, std::vector<u16>{r.mCode});
        }
    }
}

TEST_F(TftpClientTest, RepeatedLastBlockIsAcknowledgedAgainAlsoAfterTheSessionWasClosed)
{
    // The peer's view: our ACK of the last block was lost, so it sends that block again,
    // once while the read is ending and once after the owner has closed the session.
    ScriptedPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    const Bytes b1(512, 1), b2(30, 2);
    std::vector<u16> acks;
    peer.mHandler = [&](ScriptedPeer& p, const NetAddr& from, const Bytes& packet) {
        if (Opcode(packet) == 1) {
            p.Send(from, OackPacket({{"blksize", "512"}}));
        } else if (Opcode(packet) == 4) {
            acks.push_back(Number(packet));
            if (Number(packet) == 0)
                p.Send(from, DataPacket(1, b1));
            else if (Number(packet) == 1)
                p.Send(from, DataPacket(2, b2));
            else if (acks.size() == 3)
                p.Send(from, DataPacket(2, b2));
        }
    };
    TftpOwner owner(mClient, mLoopback);
    ASSERT_TRUE(owner.Open(Loopback6(peer.Port()), false, "/tvk/x"));
    const NetAddr client = Loopback6(owner.Session()->LocalPort());
    ASSERT_TRUE(owner.Finish());  // closes the session once it is done
    EXPECT_TRUE(owner.Result().Succeeded());
    Bytes expected = b1;
    expected.insert(expected.end(), b2.begin(), b2.end());
    EXPECT_TRUE(owner.Result().mData == expected);
    RunMainUntil([&] { return acks.size() >= 4; }, 2000);
    peer.Send(client, DataPacket(2, b2));
    RunMainUntil([&] { return acks.size() >= 5; }, 2000);
    EXPECT_EQ(acks, (std::vector<u16>{0, 1, 2, 2, 2}));
    EXPECT_EQ(owner.Result().mTransfersDone, 1);  // the repeats tell the owner nothing
    EXPECT_EQ(owner.Result().mSessionDone, 1);
}

TEST_F(TftpClientTest, FirstBlockSurvivesAnOwnerThatStartsAnotherRequestInItsCallback)
{
    // While the owner takes the new transfer it starts a second request, whose socket already
    // holds a datagram; reading that must not overwrite block 1 before it is written.
    const Bytes b1(512, 0x11), b2(5, 0x22);
    ScriptedPeer device;
    ScriptedPeer silent;
    ScriptedPeer noise;
    ASSERT_TRUE(device.IsOpen() && silent.IsOpen() && noise.IsOpen());
    device.mHandler = [&](ScriptedPeer& p, const NetAddr& from, const Bytes& packet) {
        if (Opcode(packet) == 1)
            p.Send(from, DataPacket(1, b1));
        else if (Opcode(packet) == 4 && Number(packet) == 1)
            p.Send(from, DataPacket(2, b2));
    };
    TftpOwner owner(mClient, mLoopback);
    CTftpSession* second = nullptr;
    owner.mOnNewTransfer = [&](CTftpSession*, CTftpTransfer*) {
        second = mClient.OpenSession(Loopback6(silent.Port()), 0, LStr("/tvk/y"), nullptr,
                                     nullptr, mLoopback);
        ASSERT_TRUE(second);
        noise.Send(Loopback6(second->LocalPort()), Bytes(600, 0xEE));
        SleepMs(20);  // delivered on loopback long before; the wait only makes it certain
        second->StartRequest();
    };
    ASSERT_TRUE(owner.Read(Loopback6(device.Port()), "/tvk/x"));
    mClient.CloseSession(second);
    EXPECT_TRUE(owner.Result().Succeeded());
    Bytes expected = b1;
    expected.insert(expected.end(), b2.begin(), b2.end());
    EXPECT_TRUE(owner.Result().mData == expected);
}

TEST_F(TftpClientTest, MulticastSessionCollectsAPeerThatAnswersAfterTheFirstIsReported)
{
    // Node-local multicast (ff01::1) never leaves the machine; the answers come by unicast
    // from two peers on ::1, the second after the first transfer is reported.
    CTftpTimings timings;
    timings.mRequestIntervalMs = 1500;  // the collection window after the last request
    mClient.SetTimings(timings);
    const u8 nodeLocal[16] = {0xFF, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    ScriptedRead first({{"blksize", "512"}}, {Bytes(5, 1)});
    ScriptedRead second({{"blksize", "512"}}, {Bytes(6, 2)});
    TftpOwner owner(mClient, mLoopback);
    CTftpSession* session = owner.Open(NetAddr::IPv6(nodeLocal, 61020), false, "/.cmd/udtvxstat");
    ASSERT_TRUE(session);
    const NetAddr client = Loopback6(session->LocalPort());
    first.mPeer.Send(client, OackPacket({{"blksize", "512"}}));
    ASSERT_TRUE(RunMainUntil([&] { return owner.Result().mTransfersDone == 1; }, 5000));
    EXPECT_EQ(owner.Result().mSessionDone, 0);  // the window is still open
    second.mPeer.Send(client, OackPacket({{"blksize", "512"}}));
    ASSERT_TRUE(owner.Finish());
    EXPECT_EQ(owner.Result().mNewTransfers, 2);
    EXPECT_EQ(owner.Result().mTransfersDone, 2);
    EXPECT_EQ(owner.Result().mResult, kTftpResultOk);
    EXPECT_EQ(owner.Result().mSessionDone, 1);
}

}  // namespace
