// The device file operations against the device emulator on ::1 (a child process per test),
// each session bound to the loopback interface, the progress dialog played by the main loop.

#include "device/TftpFileOps.h"

#include "TransferTestSupport.h"
#include "tests/support/GeneratedSet.h"
#include "document/CRecordReader.h"
#include "document/RecordChunkWriter.h"
#include "document/RecordClasses.h"
#include "foundation/LBufStream.h"
#include "framework/LRunLoopHost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace transfertest;

namespace {

Bytes Of(const LArrayOf<u8>& a)
{
    return Bytes(a.Data(), a.Data() + a.Count());
}

// An array holding b.
struct ArrayOf : LArrayOf<u8> {
    explicit ArrayOf(const Bytes& b) { Append(b.data(), u32(b.size())); }
};

Bytes RecordStream(const CRecord* record)
{
    LArrayOf<u8> bytes;
    {
        // The inner scope ends the stream before the array's bytes are copied out.
        LBufStream stream;
        stream.InitOnArray(bytes);
        EXPECT_TRUE(WriteRecordStream(stream, record));
    }
    return Of(bytes);
}

// Holds one emulated device and the link that leads to it. SetUp fills in the link except for the
// port, which is known once Start has launched the emulator. The buffer and command calls take
// just the waiter and the link; the record, sink and source calls also take mClient, which gets
// the same fast timings in Start.
class TftpFileOpsTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentRecordClasses();
        mLink.mAddress = tftptest::Loopback6(0);
        mLink.mInterface = tftptest::LoopbackIndex();
        mLink.mTimings = FastTimings();
        ASSERT_NE(mLink.mInterface, 0u) << "no loopback interface";
    }
    // Faults are arguments of the emulator, so a test has to name them here, before its first
    // transfer. A failed ASSERT leaves this method alone, which is why callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void Start(const std::vector<std::string>& args = {})
    {
        ASSERT_TRUE(mDevice.Start(args)) << mDevice.Error();
        mLink.mAddress.mPort = mDevice.Port();
        mClient.SetTimings(mLink.mTimings);
    }

    DeviceEmulator mDevice{{}, "::1"};
    CDeviceLink mLink;
    CTftpClient mClient{LRunLoopHost::Main(), 0};
    LoopWaiter mWaiter;
};

TEST(PermOptionTextTest, IsUpperCaseHexadecimalAfter0x)
{
    // Octal 0755 is 7 * 64 + 5 * 8 + 5 = 493, which is 0x1ED; no leading zeros are added.
    EXPECT_STREQ(PermOptionText(0755).CStr(), "0x1ED");
    EXPECT_STREQ(PermOptionText(1).CStr(), "0x1");
    EXPECT_STREQ(PermOptionText(0xABC).CStr(), "0xABC");
}

TEST_F(TftpFileOpsTest, AWriteSendsItsBytesAndAModeAsPerm)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const Bytes image = tftptest::RandomBytes(5000, 7);
    // Starts at a value the check does not expect, so a result that was never written shows up.
    u32 result = 99;
    ASSERT_TRUE(TftpPutBuffer(mWaiter, mLink, "/sys/TavrixCore1", ArrayOf(image), 0755, &result));
    EXPECT_EQ(result, kTftpOpDone);
    ASSERT_TRUE(TftpPutBuffer(mWaiter, mLink, "/tvk/plain", ArrayOf(Bytes{1, 2, 3}), 0));
    mDevice.Stop();

    Bytes stored;
    ASSERT_TRUE(mDevice.Get("/sys/TavrixCore1", stored));
    EXPECT_EQ(stored, image);
    struct stat st {};
    ASSERT_EQ(stat(mDevice.File("/sys/TavrixCore1").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    // Read after Stop, when the device adds nothing more. A write leaves two entries, the request
    // and its completion, so the second write's request is at index 2.
    const std::vector<JournalEntry> journal = mDevice.ReadJournal();
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_TRUE(journal[0].HasOption("perm", "0x1ED")) << journal[0].mLine;
    EXPECT_EQ(journal[2].mFile, "/tvk/plain");
    EXPECT_FALSE(journal[2].HasOptionNamed("perm")) << "a mode of 0 sends no perm";
}

TEST_F(TftpFileOpsTest, AReadDeliversTheFileOnlyWhenItArrivedWhole)
{
    ASSERT_NO_FATAL_FAILURE(Start({"--fault", "stall:packet=3,file=/tvk/stalls"}));
    const Bytes content = tftptest::RandomBytes(4000, 3);
    mDevice.Put("/tvk/file", content);
    mDevice.Put("/tvk/stalls", content);

    LArrayOf<u8> got;
    ASSERT_TRUE(TftpGetBuffer(mWaiter, mLink, "/tvk/file", got));
    EXPECT_EQ(Of(got), content);

    LArrayOf<u8> sinkBytes;
    {
        // The sink goes out of scope before its array is compared.
        LBufStream sink;
        sink.InitOnArray(sinkBytes);
        EXPECT_EQ(TftpGetToSink(mClient, mLink, mWaiter, "/tvk/file", sink), kTftpOpDone);
    }
    EXPECT_EQ(Of(sinkBytes), content);

    struct Failure {
        const char* mFile;
        u32 mResult;
    };
    for (const Failure& f : {Failure{"/tvk/missing", kTftpOpFailed},  // error 1 from the device
                             Failure{"/tvk/stalls", kTftpOpFailed}}) { // stops after a block
        SCOPED_TRACE(f.mFile);
        ArrayOf kept(Bytes{9, 9});
        u32 result = 99;
        EXPECT_FALSE(TftpGetBuffer(mWaiter, mLink, f.mFile, kept, &result));
        EXPECT_EQ(result, f.mResult);
        EXPECT_EQ(Of(kept), (Bytes{9, 9})) << "content replaced only on success";
    }
}

// Error code 2 is reported as a refusal for writes and reads alike, so callers can tell it from
// other failures. Code 3 and a device that does not answer both end as kTftpOpFailed.
TEST_F(TftpFileOpsTest, ErrorCode2IsRefusedOtherFailuresFail)
{
    ASSERT_NO_FATAL_FAILURE(Start({"--fault", "error:code=2,file=/tvk/denied", "--fault",
                                   "error:code=3,file=/tvk/full", "--fault",
                                   "drop:dir=recv,packet=1,file=/tvk/silent"}));
    struct Case {
        const char* mFile;
        bool mWrite;
        u32 mResult;
    };
    const Case cases[] = {
        {"/tvk/denied", true, kTftpOpRefused},
        {"/tvk/denied", false, kTftpOpRefused},
        {"/tvk/full", true, kTftpOpFailed},
        {"/tvk/silent", false, kTftpOpFailed}, // nobody answers its 11 sends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mFile) + (c.mWrite ? " write" : " read"));
        ArrayOf bytes(Bytes{1, 2, 3});
        u32 result = 99;
        const bool ok = c.mWrite ? TftpPutBuffer(mWaiter, mLink, c.mFile, bytes, 0, &result)
                                 : TftpGetBuffer(mWaiter, mLink, c.mFile, bytes, &result);
        EXPECT_FALSE(ok);
        EXPECT_EQ(result, c.mResult);
    }
    mDevice.Stop();
    // The emulator journals a request even when it drops it, so the entries count the sends: the
    // first one and ten repeats.
    u32 silentSends = 0;
    for (const JournalEntry& e : mDevice.ReadJournal())
        silentSends += e.mFile == "/tvk/silent";
    EXPECT_EQ(silentSends, 11u);
}

TEST_F(TftpFileOpsTest, CancelEndsTheSessionAtOnce)
{
    // Every send of the request is dropped, and journaled, so a resend would show. The
    // dialog is cancelled at its first step, right after the request went out.
    ASSERT_NO_FATAL_FAILURE(Start({"--fault", "drop:dir=recv,packet=1"}));
    mWaiter.mCancelWhen = [] { return true; };
    u32 result = 99;
    LArrayOf<u8> bytes;
    EXPECT_FALSE(TftpGetBuffer(mWaiter, mLink, "/tvk/slow", bytes, &result));
    EXPECT_EQ(result, kTftpOpCancelled);
    EXPECT_EQ(mWaiter.mCancels, 1u);
    // Three request intervals later the request has not been sent again.
    EXPECT_EQ(mWaiter.mSteps, 1u);
    // The condition is never true, so the main loop runs for the full three intervals. A resend
    // timer that survived the cancel would fire in that time and add a second journal entry.
    tftptest::RunMainUntil([] { return false; }, 3 * mLink.mTimings.mRequestIntervalMs);
    mDevice.Stop();
    EXPECT_EQ(mDevice.ReadJournal().size(), 1u);
}

TEST_F(TftpFileOpsTest, RecordsGoAsTheirChunkStreamAndComeBackOnlyWhole)
{
    ASSERT_NO_FATAL_FAILURE(Start({"--fault", "wrong-class:file=/tvk/wrong", "--fault",
                                   "cut-body:file=/tvk/cut", "--fault",
                                   "junk-body:file=/tvk/junk"}));
    CRecord* root = testset::BuildBenchSet(testset::kBenchSmallSet, 5);
    ASSERT_TRUE(root);
    // The set is part of root, so it gets no DeleteRecord of its own and must not be used once
    // root is deleted.
    const CRecord* set = GetSubRecord(root, kDsgnSet);
    const Bytes stream = RecordStream(set);
    EXPECT_EQ(TftpPutRecord(mClient, mLink, mWaiter, "/tvk/set", set), kTftpOpDone);
    Bytes stored;
    ASSERT_TRUE(mDevice.Get("/tvk/set", stored));
    EXPECT_EQ(stored, stream);

    // An empty record of the same class, owned by the test. It is compared through its stream:
    // equal bytes show that the whole content came back, with no field-by-field check.
    CRecord* back = NewRecord(set->mClass);
    EXPECT_EQ(TftpGetRecord(mClient, mLink, mWaiter, "/tvk/set", back), kTftpOpDone);
    EXPECT_EQ(RecordStream(back), stream);
    // The stored stream is the good one in all three files; the emulator's faults spoil it on the
    // way out. So the failure comes from checking what arrived, not from a bad file.
    for (const char* file : {"/tvk/wrong", "/tvk/cut", "/tvk/junk"}) {
        SCOPED_TRACE(file);
        mDevice.Put(file, stream);
        EXPECT_EQ(TftpGetRecord(mClient, mLink, mWaiter, file, back), kTftpOpFailed);
    }
    DeleteRecord(back);
    DeleteRecord(root);
}

TEST_F(TftpFileOpsTest, ASourceStreamIsSentWholeAndAFailingOneNotAtAll)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // 1000 bytes are three pieces of 256 and a last one of 232, so the short end is covered as
    // well.
    Bytes content = tftptest::RandomBytes(1000, 11); // not a multiple of the 256-byte pieces
    {
        LBufStream source;
        source.InitOnBuffer(content.data(), content.size());
        EXPECT_EQ(TftpPutWithPerm(mClient, mLink, mWaiter, "/tvk/piecewise", source, 0644),
                  kTftpOpDone);
    }
    Bytes stored;
    ASSERT_TRUE(mDevice.Get("/tvk/piecewise", stored));
    EXPECT_EQ(stored, content);

    LBufStream failing;
    failing.InitOnBuffer(content.data(), content.size());
    // The error is set before the call, with all bytes still in the buffer. The request list below
    // must not show /tvk/never: a request sent first could leave an empty or partial file on the
    // device.
    failing.SetError(kStreamErrRead);
    EXPECT_EQ(TftpPutWithPerm(mClient, mLink, mWaiter, "/tvk/never", failing, 0), kTftpOpFailed);
    mDevice.Stop();
    EXPECT_EQ(mDevice.Requests(), (std::vector<std::string>{"/tvk/piecewise"}));
}

// The flush is triggered by reading a command file and the restart by writing one with no content.
// The read leaves one journal entry and the write two, the request and "stored", which makes
// three.
TEST_F(TftpFileOpsTest, FlushReadsAndRestartWritesTheirCommands)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(DeviceFsFlush(mWaiter, mLink));
    EXPECT_TRUE(DeviceRestart(mWaiter, mLink));
    mDevice.Stop();
    const std::vector<JournalEntry> journal = mDevice.ReadJournal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].mOp + " " + journal[0].mFile, "read /.cmd/fsflush");
    EXPECT_EQ(journal[1].mOp + " " + journal[1].mFile, "write /.cmd/restart");
    EXPECT_FALSE(journal[1].HasOptionNamed("perm"));
    EXPECT_EQ(journal[2].mEvent, "stored");
    EXPECT_TRUE(journal[2].mData.empty());
}

} // namespace
