// Writing and reading the set, the device preferences and the firmware update against the
// device emulator on a link of its own. discovery_netns.sh runs this program in the client
// namespace (fe80::c on tvxc0) and names the device namespaces; the emulator runs in the first
// (fe80::1 on tvxd0, port 61020), which also gets fe80::1e for the emulator's second peer. Run
// any other way, the tests are skipped.
//
// Each operation is a table: the whole operation, then a fault at each of its steps. Every row
// starts the emulator afresh with its faults and checks what the operation returned (the
// message, or none), what the device was asked in which order, and what it holds.

#include "device/CTXsFwUpdate.h"
#include "device/DevicePrefs.h"
#include "device/LNetIfList.h"
#include "device/SettingsTransfer.h"
#include "device/TftpFileOps.h"

#include "FirmwareTestSupport.h"
#include "TransferTestSupport.h"
#include "tests/support/GeneratedSet.h"
#include "document/CPrfsRecord.h"
#include "document/CRecordReader.h"
#include "document/CRecordRoot.h"
#include "document/CUndoQ.h"
#include "document/Params.h"
#include "document/RecordChunkWriter.h"
#include "document/RecordClasses.h"
#include "document/RunStateRecords.h"
#include "foundation/LBufStream.h"
#include "framework/LResFile.h"
#include "tests/foundation/ScratchDir.h"
#include "tests/framework/ResTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace transfertest;

namespace {

// Drives the set transfer, the preference editing and the firmware update through a CDeviceLink
// and compares the result with the emulator's own record of requests, files and command bodies.
// The fixture makes the link once per test, while the row tests restart the emulator for each row.
// There the order is fixed: Clear, then any Put, then StartDevice, the operation, and Stop before
// the requests are compared. The expected requests are the first mSteps entries of one full list
// per operation, so a row proves both how far the operation came and that it asked for nothing
// afterwards.
const char kClientIf[] = "tvxc0";
const char kSecondPeer[] = "fe80::1e";

// Takes the first whitespace-separated name from the variable. The result is empty when the
// variable is unset or blank, which is the fixture's signal to skip.
std::string DeviceNamespace()
{
    const char* names = std::getenv("TAVRIX_DISCOVERY_NETNS");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    std::istringstream in(names ? names : "");
    std::string first;
    in >> first;
    return first;
}

// Serialises a record so that two records can be compared as bytes. A failed write is reported but
// does not stop the test, and whatever was written is still returned.
Bytes StreamOf(const CRecord* record)
{
    LArrayOf<u8> bytes;
    {
        // The inner scope ends the stream before the array is copied, so the bytes are not read
        // while a stream is still attached to them.
        LBufStream stream;
        stream.InitOnArray(bytes);
        EXPECT_TRUE(WriteRecordStream(stream, record));
    }
    return Bytes(bytes.Data(), bytes.Data() + bytes.Count());
}

using Files = std::vector<std::string>;

// The first n entries. n must not exceed the size of the list, as nothing checks it; with
// kWriteSteps, 3 gives the set file, the program file and the flush.
Files Prefix(const Files& all, size_t n)
{
    return Files(all.begin(), all.begin() + long(n));
}

// What an operation ended with, as the editor would show it.
std::string Shown(const CDeviceOpResult& r)
{
    // Joins the message list and the index, as in "TXSTFR 2", so that a row can state the whole
    // message, or its absence, as one string.
    return r.HasMessage() ? std::string(r.mMessageList) + " " + std::to_string(r.mMessageIndex)
                          : "silent";
}

// The namespace and the second peer's address are set up once for the suite and shared through
// statics; the link and the emulator object are new for each test.
class DeviceOpsOnALink : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sNamespace = DeviceNamespace();
        // Leaves before the shell command is built, so a run outside the link changes no network
        // settings.
        if (sNamespace.empty())
            return;
        // The second peer's address beside the device's (the namespace goes with the link).
        const std::string add = "ip -n " + sNamespace + " addr add " + kSecondPeer +
                                "/64 dev tvxd0 nodad 2>/dev/null";
        // A failure is just noted here and asserted in SetUp, where it fails each test with a
        // message. The nodad option skips duplicate address detection, so the address is usable at
        // once.
        sSecondPeerReady = std::system(add.c_str()) == 0;
    }

    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no emulator is started without
        // a namespace.
        if (sNamespace.empty())
            GTEST_SKIP() << "runs only on the link that discovery_netns.sh makes";
        ASSERT_TRUE(sSecondPeerReady) << "could not add " << kSecondPeer;
        RegisterDocumentRecordClasses();
        unsetenv("TAVRIX_NET_INTERFACE");
        const u8 device[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        mLink = CDeviceLink::To(device);
        LNetIfList list;
        for (u32 i = 0; i < list.Count(); ++i) {
            if (list.At(i).mName == kClientIf) {
                ASSERT_EQ(mLink.mInterface, list.At(i).mIndex) << "not the device interface";
            }
        }
        ASSERT_EQ(mLink.mAddress.mPort, 61020);
        // Has to follow the assignment from CDeviceLink::To, which replaces the whole link,
        // timings included.
        mLink.mTimings = FastTimings();
    }

    // The emulator afresh with the row's arguments, after the device's files were put.
    void StartDevice(const std::vector<std::string>& args)
    {
        // Every start names the second peer, also for rows that do not use it; the row's own
        // arguments come after it. A failed ASSERT here leaves just this helper, so each caller
        // has to check for it.
        std::vector<std::string> all = {"--second-peer", std::string(kSecondPeer) + "%tvxd0"};
        all.insert(all.end(), args.begin(), args.end());
        ASSERT_TRUE(mDevice.Start(all, 61020)) << mDevice.Error();
    }

    static std::string sNamespace;
    static bool sSecondPeerReady;
    // Built before SetUp runs, so the namespace is read from the environment again instead of from
    // the static. When it is empty the object exists but is not started.
    DeviceEmulator mDevice{{"ip", "netns", "exec", DeviceNamespace()}, "fe80::1%tvxd0"};
    CDeviceLink mLink;
};

std::string DeviceOpsOnALink::sNamespace;
bool DeviceOpsOnALink::sSecondPeerReady = false;

// A set document: its root bound to a holder, with the document's undo queue as context.
struct Document {
    explicit Document(u32 seed) : mHolder(testset::BuildBenchSet(testset::kBenchSmallSet, seed)) {}

    CRecord* Root() const { return mHolder.Root(); }
    // The set and the programs are two sub-records of one root, and each travels to the device as
    // a file and a command body of its own.
    Bytes Set() const { return StreamOf(GetSubRecord(Root(), kDsgnSet)); }
    Bytes Programs() const { return StreamOf(GetSubRecord(Root(), kDsgnPrograms)); }

    CUndoQ mQueue;
    CRecordRoot mHolder;
};

// ---------------------------------------------------------------- writing the set

// The second peer answers the set file at once, the device 300 ms later.
const std::vector<std::string> kSecondPeerFirst = {
    "--fault", "second-peer:file=/tvk/tvxsetting", "--fault",
    "delay:packet=1,ms=300,file=/tvk/tvxsetting"};

// Both files and the flush come before the two commands, so a failure in the first three steps
// means the device was not told to take anything over.
const Files kWriteSteps = {kDeviceSetFile, kDeviceProgramsFile, kDeviceFlushCmd, kDeviceSetCmd,
                           kDeviceProgramsCmd};

// One row of the write or the read table. mFaults goes to the emulator's command line as it
// stands, and a null mCancelAt means that the dialog is not cancelled.
struct TransferRow {
    const char* mName;
    std::vector<std::string> mFaults;
    const char* mCancelAt;  // the dialog is cancelled once the device is asked for this file
    u32 mResult;
    const char* mShown;
    // The step that fails counts as well, since it was asked for: a set file refused at once gives
    // 1, not 0.
    size_t mSteps;          // how many of the steps the device was asked for
};

// Starts the device with the row's faults (its files put before), runs the operation with a
// progress dialog that cancels when the row says, and checks the outcome and the requests.
template <class Operation>
void RunTransferRow(DeviceEmulator& device, const TransferRow& row, const Files& steps,
                    const std::function<void()>& start, Operation operation)
{
    // Runs the caller's start function, whose ASSERTs leave only that function. The check below
    // covers the whole test so far, so after one fatal failure the later rows also return here
    // before their operation.
    start();
    if (testing::Test::HasFatalFailure())
        return;
    LoopWaiter waiter;
    if (row.mCancelAt)
        waiter.mCancelWhen = [&] { return device.WasAskedFor(row.mCancelAt); };
    const CDeviceOpResult r = operation(waiter);
    // The emulator is stopped first, so its request list and files no longer change while they are
    // compared.
    device.Stop();
    EXPECT_EQ(r.mResult, row.mResult);
    EXPECT_EQ(Shown(r), row.mShown);
    EXPECT_EQ(device.Requests(), Prefix(steps, row.mSteps));
}

// Error 2 counts as a refusal and stays silent; error 3, a stall or a missing answer is a failure
// and shows "TXSTFR 2". The cancel row needs its stall, so that the flush is still pending when
// the dialog is cancelled.
const TransferRow kWriteRows[] = {
    {"every step", {}, nullptr, kTftpOpDone, "silent", 5},
    {"the set file refused with error 2", {"--fault", "error:code=2,file=/tvk/tvxsetting"},
     nullptr, kTftpOpRefused, "silent", 1},
    {"the program file stops after its acknowledgement", {"--fault", "stall:packet=2,file=/tvk/tvxprogset"},
     nullptr, kTftpOpFailed, "TXSTFR 2", 2},
    {"the flush unanswered", {"--fault", "drop:dir=recv,packet=1,file=/.cmd/fsflush"}, nullptr,
     kTftpOpFailed, "TXSTFR 2", 3},
    {"cancelled during the flush", {"--fault", "stall:packet=1,file=/.cmd/fsflush"},
     kDeviceFlushCmd, kTftpOpCancelled, "silent", 3},
    {"the set command refused with error 2", {"--fault", "error:code=2,file=/.cmd/udtvxset"},
     nullptr, kTftpOpRefused, "silent", 4},
    {"the program command fails", {"--fault", "error:code=3,file=/.cmd/udtvxprgset"}, nullptr,
     kTftpOpFailed, "TXSTFR 2", 5},
    {"a second peer answers the set file first", kSecondPeerFirst,
     nullptr, kTftpOpDone, "silent", 5},
};

TEST_F(DeviceOpsOnALink, WritingTheSetStepByStep)
{
    const Document doc(1);
    for (const TransferRow& row : kWriteRows) {
        SCOPED_TRACE(row.mName);
        // Without this the set file left by the first row would still be there in the second,
        // where the refusal must leave none.
        mDevice.Clear();
        RunTransferRow(
            mDevice, row, kWriteSteps, [&] { StartDevice(row.mFaults); },
            [&](CTransferWaiter& waiter) { return WriteSetToDevice(mLink, waiter, doc.Root()); });

        Bytes file;
        const bool setWritten = mDevice.Get(kDeviceSetFile, file);
        // The set file exists once the operation got past its first request: the refused row stops
        // at 1 and has none, the unanswered flush stops at 3 and has one.
        EXPECT_EQ(setWritten, row.mSteps > 1 || row.mResult == kTftpOpDone);
        if (setWritten) {
            EXPECT_EQ(file, doc.Set());
        }
        // The rows do not say whether a program file was left behind, so its absence is accepted,
        // but one that exists must be complete.
        if (mDevice.Get(kDeviceProgramsFile, file)) {
            EXPECT_EQ(file, doc.Programs());
        }
        Bytes body;
        const bool taken = mDevice.Stored(kDeviceProgramsCmd, body);
        // Follows the result and not the step count: when the program command fails it was asked
        // for as step 5, yet nothing may be stored for it.
        EXPECT_EQ(taken, row.mResult == kTftpOpDone);
        if (taken) {
            EXPECT_EQ(body, doc.Programs());
            ASSERT_TRUE(mDevice.Stored(kDeviceSetCmd, body));
            EXPECT_EQ(body, doc.Set());
        }
    }
}

TEST_F(DeviceOpsOnALink, ASetWrittenAndReadBackIsTheSame)
{
    const Document written(1);
    Document read(3);
    // If seeds 1 and 3 gave equal sets, the comparison after the read would pass even if the read
    // changed nothing.
    ASSERT_NE(read.Set(), written.Set());
    ASSERT_NO_FATAL_FAILURE(StartDevice({}));
    LoopWaiter waiter;
    EXPECT_EQ(WriteSetToDevice(mLink, waiter, written.Root()).mResult, kTftpOpDone);
    EXPECT_EQ(ReadSetFromDevice(mLink, waiter, read.Root(), &read.mQueue).mResult, kTftpOpDone);
    EXPECT_EQ(read.Set(), written.Set());
    EXPECT_EQ(read.Programs(), written.Programs());
    mDevice.Stop();
    // One emulator run serves both operations, so its list holds the five requests of the write
    // followed by the two of the read.
    EXPECT_EQ(mDevice.Requests(), (Files{kDeviceSetFile, kDeviceProgramsFile, kDeviceFlushCmd,
                                         kDeviceSetCmd, kDeviceProgramsCmd, kDeviceSetFile,
                                         kDeviceProgramsFile}));
}

// ---------------------------------------------------------------- reading the set

const Files kReadSteps = {kDeviceSetFile, kDeviceProgramsFile};

// Bad content ends like a broken transfer, with "TXSTFR 3". A set file of the wrong class stops at
// step 1, which shows that it is checked before the program file is asked for.
const TransferRow kReadRows[] = {
    {"both files", {}, nullptr, kTftpOpDone, "silent", 2},
    {"the set file refused with error 2", {"--fault", "error:code=2,file=/tvk/tvxsetting"},
     nullptr, kTftpOpRefused, "silent", 1},
    {"the set file unanswered", {"--fault", "drop:dir=recv,packet=1,file=/tvk/tvxsetting"},
     nullptr, kTftpOpFailed, "TXSTFR 3", 1},
    {"the set file is a record of another class", {"--fault", "wrong-class:file=/tvk/tvxsetting"},
     nullptr, kTftpOpFailed, "TXSTFR 3", 1},
    {"the program file stops after its acknowledgement",
     {"--fault", "stall:packet=2,file=/tvk/tvxprogset"}, nullptr, kTftpOpFailed, "TXSTFR 3", 2},
    {"the program file cut short", {"--fault", "cut-body:file=/tvk/tvxprogset"}, nullptr,
     kTftpOpFailed, "TXSTFR 3", 2},
    {"the program file is no record", {"--fault", "junk-body:file=/tvk/tvxprogset"}, nullptr,
     kTftpOpFailed, "TXSTFR 3", 2},
    {"cancelled during the program file", {"--fault", "stall:packet=1,file=/tvk/tvxprogset"},
     kDeviceProgramsFile, kTftpOpCancelled, "silent", 2},
    {"a second peer answers the set file first", kSecondPeerFirst,
     nullptr, kTftpOpDone, "silent", 2},
};

TEST_F(DeviceOpsOnALink, ReadingTheSetStepByStep)
{
    const Document onDevice(2);
    for (const TransferRow& row : kReadRows) {
        SCOPED_TRACE(row.mName);
        // New for each row, because a successful read changes the records, the modified flag and
        // the undo queue.
        Document doc(1);
        const Bytes set = doc.Set();
        const Bytes programs = doc.Programs();
        // The document and the device must differ in both parts, or neither a read that changed
        // nothing nor a failed one that changed something would be noticed.
        ASSERT_NE(set, onDevice.Set());
        ASSERT_NE(programs, onDevice.Programs());
        // Starts from unmodified, so that the flag tested afterwards can come only from the read.
        doc.mHolder.SetModified(false);

        mDevice.Clear();
        mDevice.Put(kDeviceSetFile, onDevice.Set());
        mDevice.Put(kDeviceProgramsFile, onDevice.Programs());
        RunTransferRow(mDevice, row, kReadSteps, [&] { StartDevice(row.mFaults); },
                       [&](CTransferWaiter& waiter) {
                           return ReadSetFromDevice(mLink, waiter, doc.Root(), &doc.mQueue);
                       });
        // In the rows with two steps the set file has already arrived when the program file fails,
        // and even then the open set must be untouched: the two are applied together or not at
        // all.
        if (row.mResult != kTftpOpDone) {
            EXPECT_EQ(doc.Set(), set) << "the open set changed";
            EXPECT_EQ(doc.Programs(), programs) << "the open programs changed";
            EXPECT_FALSE(doc.mHolder.IsModified());
            EXPECT_FALSE(doc.mQueue.CanUndo());
            continue;
        }
        EXPECT_EQ(doc.Set(), onDevice.Set());
        EXPECT_EQ(doc.Programs(), onDevice.Programs());
        EXPECT_TRUE(doc.mHolder.IsModified());
        // One undo step brings back the set and the programs together.
        ASSERT_TRUE(doc.mQueue.Undo());
        EXPECT_EQ(doc.Set(), set);
        EXPECT_EQ(doc.Programs(), programs);
        // The one Undo above must have emptied the queue; a second step would mean the set and the
        // programs were recorded separately.
        EXPECT_FALSE(doc.mQueue.CanUndo());
    }
}

// ---------------------------------------------------------------- device preferences

const Files kPrefsSteps = {kDevicePrefsCmd, kDevicePrefsFile, kDeviceFlushCmd, kDevicePrefsCmd};

// The settings dialog: remembers what it showed and answers with its choice (0: Cancel).
struct SettingsDialog {
    u32 mChoice = 0;
    u32 mShown = 0;
    u32 mAsked = 0;

    // Matches the callback that EditDevicePrefs takes, with the dialog passed as context. The
    // choice is written out even on Cancel; the return value tells whether it counts.
    static bool Run(void* context, u32 shown, u32* chosen)
    {
        auto* self = static_cast<SettingsDialog*>(context);
        ++self->mAsked;
        self->mShown = shown;
        *chosen = self->mChoice;
        // 0 can stand for Cancel because the channels offered to the user start at 1.
        return self->mChoice != 0;
    }
};

// A PRFS record stream: "midich" and a value of the device's own that must survive.
Bytes PrefsStream(u32 channel)
{
    CRecordRoot holder(NewPrfsRecord());
    SetPrfsMidiChannel(holder.Root(), channel);
    // A parameter beside the channel. It is still there after an edit only if the edit changes the
    // record it read instead of writing a new one.
    SetParam(GetSubRecord(holder.Root(), kPrfsMisc), nullptr, "devkeep", LStr("kept"));
    return StreamOf(holder.Root());
}

struct PrefsRow {
    const char* mName;
    std::vector<std::string> mFaults;
    bool mStored;     // the device holds preferences (midich 9)
    u32 mChoice;      // the user's choice, 0 Cancel
    u32 mShown;       // what the dialog showed; 0: not asked
    size_t mSteps;
    // 255 lies outside the stored channels 0 to 15. It also marks the row whose take-over fails,
    // although the preference file itself has been replaced by then.
    u32 mWritten;     // the channel the device got (255: nothing written)
};

// The dialog counts channels from 1 and the record from 0: a stored 9 is shown as 10, and choosing
// 16 writes 15. Reading and taking over use the same command name, so the last row needs
// write-stall to let the read through and stop the write.
const PrefsRow kPrefsRows[] = {
    {"stored 9 shows 10, choosing 16 writes 15", {}, true, 16, 10, 4, 15},
    {"no stored preferences offer the defaults", {}, false, 3, 1, 4, 2},
    {"the read refused with error 2", {"--fault", "error:code=2,file=/.cmd/udtvxpref"}, true, 16,
     0, 1, 255},
    {"the answer is a set record", {"--fault", "wrong-class:file=/.cmd/udtvxpref"}, true, 16, 0,
     1, 255},
    {"the answer is no record", {"--fault", "junk-body:file=/.cmd/udtvxpref"}, true, 16, 0, 1, 255},
    {"the answer cut short", {"--fault", "cut-body:file=/.cmd/udtvxpref"}, true, 16, 0, 1, 255},
    {"the dialog cancelled", {}, true, 0, 10, 1, 255},
    {"the preference file refused", {"--fault", "error:code=2,file=/tvk/tvxpref"}, true, 16, 10,
     2, 255},
    {"the flush unanswered", {"--fault", "drop:dir=recv,packet=1,file=/.cmd/fsflush"}, true, 16,
     10, 3, 255},
    {"the take-over stops after its acknowledgement",
     {"--fault", "write-stall:packet=2,file=/.cmd/udtvxpref"}, true, 16, 10, 4, 255},
};

TEST_F(DeviceOpsOnALink, EditingTheDevicePreferencesStepByStep)
{
    for (const PrefsRow& row : kPrefsRows) {
        SCOPED_TRACE(row.mName);
        mDevice.Clear();
        const Bytes stored = PrefsStream(9);
        if (row.mStored)
            mDevice.Put(kDevicePrefsFile, stored);
        ASSERT_NO_FATAL_FAILURE(StartDevice(row.mFaults));
        // Two waiters, one for each phase, so that the test can tell whether the writing dialog
        // was used at all.
        LoopWaiter reading;
        LoopWaiter writing;
        SettingsDialog dialog;
        dialog.mChoice = row.mChoice;
        const CDeviceOpResult r =
            EditDevicePrefs(mLink, reading, SettingsDialog::Run, &dialog, writing);
        mDevice.Stop();
        // Silence is expected in every row, failures included, so the result code is what tells
        // success from failure.
        EXPECT_EQ(Shown(r), "silent");
        EXPECT_EQ(r.mResult == kTftpOpDone, row.mWritten != 255) << r.mResult;
        EXPECT_EQ(dialog.mAsked, row.mShown ? 1u : 0u);
        EXPECT_EQ(dialog.mShown, row.mShown);
        EXPECT_EQ(mDevice.Requests(), Prefix(kPrefsSteps, row.mSteps));
        // Step 1 is the read. From the second request on the operation is writing, and the writing
        // waiter must have been stepped.
        EXPECT_EQ(writing.mSteps > 0, row.mSteps > 1) << "the writing dialog only for writes";

        Bytes file;
        ASSERT_EQ(mDevice.Get(kDevicePrefsFile, file), row.mStored || row.mSteps > 1);
        if (row.mWritten == 255) {
            // Below three steps the preference file was not asked for, or was refused, so the old
            // bytes must still be there. From step 3 on the new file has already replaced them.
            if (row.mStored && row.mSteps < 3) {
                EXPECT_EQ(file, stored) << "the device's preferences were overwritten";
            }
            continue;
        }
        CRecordRoot written(NewPrfsRecord());
        LBufStream in;
        in.InitOnBuffer(file.data(), file.size());
        // Parses the file instead of comparing it with fixed bytes, as the row states just the
        // channel it should hold.
        ASSERT_EQ(ReadRecordRoot(in, written), kRecordReadComplete);
        EXPECT_EQ(GetPrfsMidiChannel(written.Root()), row.mWritten);
        if (row.mStored) {
            EXPECT_EQ(GetParamString(GetSubRecord(written.Root(), kPrfsMisc), "devkeep", "").CStr(),
                      std::string("kept"));
        }
        Bytes body;
        ASSERT_TRUE(mDevice.Stored(kDevicePrefsCmd, body));
        EXPECT_EQ(body, file) << "the take-over carries the record written";
    }
}

// ---------------------------------------------------------------- the firmware update

const char* const kFirmwareSteps[] = {kDeviceFirmwareFile, kDeviceFirmwareUpload, nullptr,
                                      kDeviceFlushCmd, kDeviceRestartCmd};

Files FirmwareSteps(size_t n)
{
    Files all;
    // The null entry stands for the rename, whose command name is put together at run time from
    // the upload path and the final path.
    for (const char* f : kFirmwareSteps)
        all.push_back(f ? f : DeviceRenameCommand(kDeviceFirmwareUpload, kDeviceFirmwareFile).CStr());
    return Prefix(all, n);
}

// The version dialog: remembers both texts and answers OK or Cancel.
struct VersionDialog {
    bool mOk = true;
    std::string mDevice;
    std::string mNew;

    // Keeps both version texts exactly as they were passed, so the rows can check the "?" shown
    // for an unknown version.
    static bool Run(void* context, const LStr& device, const LStr& fresh)
    {
        auto* self = static_cast<VersionDialog*>(context);
        self->mDevice = device.CStr();
        self->mNew = fresh.CStr();
        return self->mOk;
    }
};

// What the device runs before the update. The first kind is a file put by the test; for the others
// the emulator is told by argument what image to make.
enum Running { kRunning17v5, kRunningOtherType, kRunningNoDevId, kRunningNotElf };

struct FirmwareRow {
    const char* mName;
    Running mRunning;
    std::vector<std::string> mFaults;
    bool mOk;
    const char* mDeviceVersion;
    size_t mSteps;
    const char* mShown;
    // Not the same as the new image being in place: if the flush or the restart fails after the
    // rename, the image is new but this is false.
    bool mUpdated;  // the device runs the new image and was restarted
};

// A running version that cannot be read is shown as "?" and does not stop the update, not even
// when the read is refused. Success shows "TXSFWUPD 2" and a refused rename "TXSFWUPD 3"; the
// other endings are silent.
const FirmwareRow kFirmwareRows[] = {
    {"the whole update", kRunning17v5, {}, true, "5", 5, "TXSFWUPD 2", true},
    {"a device of another type", kRunningOtherType, {}, true, "?", 5, "TXSFWUPD 2", true},
    {"a running image without devid", kRunningNoDevId, {}, true, "?", 5, "TXSFWUPD 2", true},
    {"a running image that is no ELF file", kRunningNotElf, {}, true, "?", 5, "TXSFWUPD 2", true},
    {"the running image refused", kRunning17v5, {"--fault", "error:code=2,file=/sys/TavrixCore"},
     true, "?", 5, "TXSFWUPD 2", true},
    {"the versions not confirmed", kRunning17v5, {}, false, "5", 1, "silent", false},
    {"the upload refused", kRunning17v5, {"--fault", "error:code=2,file=/sys/TavrixCore1"}, true,
     "5", 2, "silent", false},
    {"the rename refused", kRunning17v5, {"--fault", "refuse-rename"}, true, "5", 3,
     "TXSFWUPD 3", false},
    {"the flush unanswered", kRunning17v5, {"--fault", "drop:dir=recv,packet=1,file=/.cmd/fsflush"},
     true, "5", 4, "silent", false},
    {"the restart fails", kRunning17v5, {"--fault", "error:code=3,file=/.cmd/restart"}, true, "5",
     5, "silent", false},
};

TEST_F(DeviceOpsOnALink, UpdatingTheFirmwareStepByStep)
{
    ScratchDir folder;
    ASSERT_TRUE(folder.IsValid());
    const Bytes devid5 = fwtest::DevId(17, 5);
    const Bytes running = fwtest::ObjcopyElf(folder.File(""), "elf32-little", Bytes(900, 1), &devid5);
    const Bytes devid8 = fwtest::DevId(17, 8);
    // The running image is 32-bit little-endian and the new one 64-bit big-endian, so the version
    // has to be found in both word sizes and both byte orders.
    const Bytes image = fwtest::ObjcopyElf(folder.File(""), "elf64-big", Bytes(20000, 2), &devid8);
    ASSERT_FALSE(running.empty() || image.empty()) << "objcopy (binutils) failed";
    const Bytes package = fwtest::Package(fwtest::PackageItems(image));
    ASSERT_EQ(OpenTestResFile(kAppResFile, {{"TRAW", 620, "tvkexec",
                                             std::string(package.begin(), package.end())}}),
              kResFileOk);
    LResFile resources(kAppResFile);
    const CTXsFwUpdate update(nullptr, &resources);
    // Closed before the update is used, so the update has to work from a payload it took while the
    // file was open.
    CloseResFile(kAppResFile);
    ASSERT_TRUE(update.HasPayload());

    for (const FirmwareRow& row : kFirmwareRows) {
        SCOPED_TRACE(row.mName);
        mDevice.Clear();
        // A copy, because some cases below add emulator arguments to the row's faults.
        std::vector<std::string> args = row.mFaults;
        switch (row.mRunning) {
        case kRunning17v5: mDevice.Put(kDeviceFirmwareFile, running); break;
        case kRunningOtherType: args.insert(args.end(), {"--device-type", "5"}); break;
        case kRunningNoDevId: args.insert(args.end(), {"--firmware-form", "no-devid"}); break;
        case kRunningNotElf: args.insert(args.end(), {"--firmware-form", "not-elf"}); break;
        }
        ASSERT_NO_FATAL_FAILURE(StartDevice(args));
        Bytes before;
        // Taken after the start, because in the cases without a Put the image is there only once
        // the emulator has made it.
        ASSERT_TRUE(mDevice.Get(kDeviceFirmwareFile, before));
        LoopWaiter reading;
        LoopWaiter uploading;
        // The dialog is asked whether to cancel only while it can be: by then the rename
        // must not have gone out.
        const std::string rename = FirmwareSteps(3).back();
        bool renamedWhileCancellable = false;
        // Used as a probe: it returns false, so nothing is cancelled, but each call notes whether
        // the rename had already gone out. The note stays true once set, so later calls cannot
        // hide it.
        uploading.mCancelWhen = [&] {
            renamedWhileCancellable = renamedWhileCancellable || mDevice.WasAskedFor(rename);
            return false;
        };
        VersionDialog dialog;
        dialog.mOk = row.mOk;
        const CDeviceOpResult r =
            UpdateDeviceFirmware(update, mLink, reading, VersionDialog::Run, &dialog, uploading);
        mDevice.Stop();
        EXPECT_EQ(dialog.mDevice, row.mDeviceVersion);
        EXPECT_EQ(dialog.mNew, "8");
        EXPECT_EQ(Shown(r), row.mShown);
        EXPECT_EQ(r.mResult == kTftpOpDone, row.mUpdated);
        EXPECT_EQ(mDevice.Requests(), FirmwareSteps(row.mSteps));
        // The rename is step 3. A refused upload stops at 2 and leaves Cancel enabled; a refused
        // rename stops at 3 with Cancel already disabled.
        EXPECT_EQ(uploading.mCancelDisabled, row.mSteps > 2) << "once the image is uploaded";
        EXPECT_FALSE(renamedWhileCancellable);

        const std::vector<JournalEntry> journal = mDevice.ReadJournal();
        for (const JournalEntry& e : journal) {
            if (e.mEvent != "request")
                continue;
            // Only the request for the upload path may carry a perm option. 0x1ED is octal 0755,
            // which gives the new file its execute permission.
            if (e.mFile == kDeviceFirmwareUpload) {
                EXPECT_TRUE(e.HasOption("perm", "0x1ED")) << e.mLine;
            } else {
                EXPECT_FALSE(e.HasOptionNamed("perm")) << e.mLine;
            }
        }
        Bytes now;
        ASSERT_TRUE(mDevice.Get(kDeviceFirmwareFile, now));
        // More than three steps means the rename was accepted, since the flush followed it. A
        // refused rename stops at 3, and the old image must still be in place.
        const bool renamed = row.mSteps > 3;
        EXPECT_EQ(now, renamed ? image : before);
        Bytes restartBody;
        EXPECT_EQ(mDevice.Stored(kDeviceRestartCmd, restartBody), row.mUpdated);
    }
}

TEST_F(DeviceOpsOnALink, AnImageWithoutDevIdIsVersion0)
{
    ScratchDir folder;
    ASSERT_TRUE(folder.IsValid());
    // The null argument leaves the devid out of the image. In a new image this reads as version
    // "0", whereas a running image without one is shown as "?".
    const Bytes image = fwtest::ObjcopyElf(folder.File(""), "elf32-big", Bytes(500, 3), nullptr);
    ASSERT_FALSE(image.empty()) << "objcopy (binutils) failed";
    const Bytes package = fwtest::Package(fwtest::PackageItems(image));
    ASSERT_EQ(OpenTestResFile(kAppResFile, {{"TRAW", 620, "tvkexec",
                                             std::string(package.begin(), package.end())}}),
              kResFileOk);
    LResFile resources(kAppResFile);
    const CTXsFwUpdate update(nullptr, &resources);
    CloseResFile(kAppResFile);
    ASSERT_NO_FATAL_FAILURE(StartDevice({}));
    LoopWaiter reading;
    LoopWaiter uploading;
    VersionDialog dialog;
    // Declining ends the operation at the version dialog, which is all this test needs: both texts
    // have been recorded by then and nothing is uploaded.
    dialog.mOk = false;
    UpdateDeviceFirmware(update, mLink, reading, VersionDialog::Run, &dialog, uploading);
    EXPECT_EQ(dialog.mDevice, "1"); // the emulator's own image
    EXPECT_EQ(dialog.mNew, "0");
}

} // namespace
