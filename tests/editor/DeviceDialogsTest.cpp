// The dialogs of the device commands with a real device on loopback (the device emulator on
// ::1): the transfer progress dialog is what a blocking transfer waits in, so a transfer runs
// to its end in its modal steps and a click on its button cancels a transfer that hangs at
// once; a failed write of the set ends in its message box; the firmware question shows both
// versions and answers OK or Cancel. Each dialog leaves a screenshot.

#include "device/DevicePrefs.h"
#include "device/SettingsTransfer.h"
#include "device/TftpFileOps.h"
#include "editor/CFwUpdVerDlg.h"
#include "editor/CTransferProgress.h"
#include "editor/DeviceCommands.h"
#include "foundation/LTicks.h"

#include "tests/controls/DialogTestSupport.h"
#include "tests/device/TransferTestSupport.h"
#include "tests/framework/FrameTestSupport.h"
#include "tests/support/LoopbackAddr.h"
#include "tests/support/GeneratedSet.h"
#include "document/CRecordRoot.h"
#include "document/RecordClasses.h"

#include <QGuiApplication>

namespace {

using dialogtest::Act;
using transfertest::DeviceEmulator;

// Runs transfers and device commands against an emulated device on IPv6 loopback while their real
// modal dialogs are on screen. Each test starts the emulator, which gives the link its port, then
// queues its clicks or keys before the blocking call, because that call returns only once its
// dialogs have ended. Timers and callbacks therefore act from inside the modal run, and what they
// saw is checked afterwards. The stored file and the request list are read from the emulator after
// it has been stopped.
auto* const gResources = testing::AddGlobalTestEnvironment(new FrameResources({}));
// Registered after the resources, so googletest sets the windows up later and tears them down
// earlier than the resources.
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

class DeviceDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentRecordClasses();
        // Port 0 is only a placeholder: the link can't reach the device until Start fills in the
        // real port.
        mLink.mAddress = testsupport::Loopback6(0);
        mLink.mInterface = testsupport::LoopbackIndex();
        mLink.mTimings = transfertest::FastTimings();
        ASSERT_NE(mLink.mInterface, 0u) << "no loopback interface";
    }
    void TearDown() override { testsupport::ProcessEvents(); }
    // An ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to end
    // the test too.
    void Start(const std::vector<std::string>& args = {})
    {
        ASSERT_TRUE(mDevice.Start(args)) << mDevice.Error();
        // The port is known only once the emulator runs.
        mLink.mAddress.mPort = mDevice.Port();
    }

    DeviceEmulator mDevice{{}, "::1"};
    CDeviceLink mLink;
    UpwardLog mOwner;
};

TEST_F(DeviceDialogsTest, ATransferRunsToItsEndInTheProgressDialogsModalSteps)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const tftptest::Bytes image = tftptest::RandomBytes(20000, 11);
    LArrayOf<u8> bytes;
    bytes.Append(image.data(), u32(image.size()));
    CTransferProgress progress(&mOwner, kTransferStrings, kTfrTextWriting);
    dialogtest::RunGuard guard(progress.Dialog());
    // 99 is a value the test never expects, so a call that leaves the result unwritten is noticed.
    u32 result = 99;
    EXPECT_TRUE(TftpPutBuffer(progress, mLink, "/tvk/image", bytes, 0, &result));
    EXPECT_EQ(result, kTftpOpDone);
    EXPECT_TRUE(progress.Dialog().Window()->IsVisible()) << "the wait showed the dialog";
    mDevice.Stop();
    tftptest::Bytes stored;
    ASSERT_TRUE(mDevice.Get("/tvk/image", stored));
    EXPECT_EQ(stored, image);
}

TEST_F(DeviceDialogsTest, TheProgressDialogsButtonCancelsAHangingTransferAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start({"--fault", "stall:packet=2,file=/tvk/stalls"}));
    mDevice.Put("/tvk/stalls", tftptest::RandomBytes(8000, 5));
    // A stall that nobody cancels would fail only after the read's idle time.
    mLink.mTimings.mReadIdleMs = 60000;
    CTransferProgress progress(&mOwner, kTransferStrings, kTfrTextReading);
    dialogtest::RunGuard guard(progress.Dialog());
    CSimpleProgressDialog& dialog = progress.Dialog();
    // Queued before the transfer starts, since the read below blocks this thread until the click
    // ends it.
    dialogtest::DuringRun(dialog, [&] { dialogtest::Do(dialog, Act::kClick, &dialog.Button()); },
                          "transfer-progress-reading");
    LArrayOf<u8> content;
    u32 result = 99;
    const LTicks start = GetTicks();
    EXPECT_FALSE(TftpGetBuffer(progress, mLink, "/tvk/stalls", content, &result));
    EXPECT_EQ(result, kTftpOpCancelled);
    // 30000 is half the idle time of 60000 set above, so a read that ended by timing out can't
    // pass.
    EXPECT_LT(TicksDiff(GetTicks(), start), 30000) << "the cancel waited for the protocol";
    EXPECT_EQ(content.Count(), 0u) << "nothing of a cancelled read is delivered";
}

TEST_F(DeviceDialogsTest, AFailedWriteOfTheSetEndsInItsMessage)
{
    ASSERT_NO_FATAL_FAILURE(Start({"--fault", "error:code=3,file=/tvk/tvxsetting"}));
    CRecordRoot set(testset::BuildBenchSet(testset::kBenchSmallSet, 1));
    std::string shownTitle;
    QTimer poll;
    // The message box comes after the progress dialog has gone: its window is the modal one.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWindow* modal = QGuiApplication::modalWindow();
        // The title check passes over the progress dialog, and the check for an empty string lets
        // only the first sighting queue a key.
        if (!modal || modal->title() != "Message" || !shownTitle.empty())
            return;
        shownTitle = modal->title().toStdString();
        // The key waits until 150 ms past the first-mouse interval. The window pointer is captured
        // by value because the local variable is gone when the shot fires.
        QTimer::singleShot(MWindowView::kFirstMouseMs + 150,
                           [modal] { QTest::keyClick(modal, Qt::Key_Return); });
    });
    poll.start(20);
    // Blocks until the message box is answered; the timer above keeps firing in its modal loop.
    const CDeviceOpResult result = RunWriteSet(&mOwner, mLink, set.Root());
    poll.stop();
    EXPECT_EQ(result.mResult, kTftpOpFailed);
    EXPECT_EQ(shownTitle, "Message") << "the failure was shown";
}

TEST_F(DeviceDialogsTest, TheSettingsAreAskedAfterTheReadingDialogHasGoneAndThenWritten)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // No stored preferences: the defaults are offered.
    bool asked = false;
    // -1 means not looked yet; from 0 up it is the number of visible progress dialogs.
    int progressShown = -1;
    dialogtest::KeyToModalWindow(Qt::Key_Return, &asked, "Device Settings");
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWindow* modal = QGuiApplication::modalWindow();
        if (progressShown >= 0 || !modal || modal->title() != "Device Settings")
            return;
        progressShown = 0;
        // Each comparison adds 0 or 1, so one dialog left visible gives 1 and fails the check for
        // 0.
        for (QWindow* w : QGuiApplication::topLevelWindows())
            progressShown += w->isVisible() && w->title() == "Please Wait";
    });
    look.start(5);
    const CDeviceOpResult result = RunDevicePrefs(&mOwner, mLink);
    look.stop();
    EXPECT_TRUE(asked);
    EXPECT_EQ(progressShown, 0) << "a progress dialog stayed up behind the question";
    EXPECT_EQ(result.mResult, kTftpOpDone);
    EXPECT_FALSE(result.HasMessage());
    mDevice.Stop();
    // The whole sequence is compared, so an extra, missing or reordered request fails; the
    // preferences command comes both first and last.
    const std::vector<std::string> steps = {kDevicePrefsCmd, kDevicePrefsFile, kDeviceFlushCmd,
                                            kDevicePrefsCmd};
    EXPECT_EQ(mDevice.Requests(), steps);
}

TEST_F(DeviceDialogsTest, TheFirmwareQuestionShowsBothVersionsAndAnswersOkOrCancel)
{
    {
        // The inner scope destroys this dialog before the loop below opens its own.
        CFwUpdVerDlg dialog(&mOwner, LStr("?"), LStr("23"));
        EXPECT_STREQ(dialog.DeviceVersion().Text().CStr(), "?");
        EXPECT_STREQ(dialog.NewVersion().Text().CStr(), "23");
        dialogtest::ExpectTidyLayout(dialog);
        dialogtest::RunGuard guard(dialog);
        dialogtest::DuringRun(dialog, [&] { dialogtest::Do(dialog, Act::kReturn); },
                              "firmware-versions");
        EXPECT_EQ(dialog.DoModal(), 1);
    }
    // The key is queued before each blocking question; Return must give true and Escape false.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        dialogtest::KeyToModalWindow(key);
        EXPECT_EQ(AskFirmwareUpdate(&mOwner, LStr("21"), LStr("23")), key == Qt::Key_Return);
    }
}

}  // namespace
