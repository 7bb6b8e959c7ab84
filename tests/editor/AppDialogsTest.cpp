// The application's small dialogs and the device dialogs in real modal windows on Qt's
// offscreen platform, with the shipped resources: the about box shows or hides its link
// button, version line and heading as its texts say and opens nothing but through its link
// button; the MIDI input choice without any MIDI system is empty and disabled and keeps the
// stored choice; the device choice lists serial numbers and preselects one; the settings
// number stays within 1 to 16; the message box of the device commands closes by OK; the
// progress dialog of the device operations cancels and disables its cancel. Each dialog is laid
// out without overlaps and leaves a screenshot.

#include "editor/CAboutDialog.h"
#include "editor/CMacMidiInputDialog.h"
#include "editor/CTXsDevSetnDlg.h"
#include "editor/CTXsTfrDlg.h"
#include "editor/CTransferProgress.h"
#include "editor/ShowMessageDialog.h"
#include "device/CDeviceOpResult.h"
#include "foundation/LStrArray.h"
#include "framework/LAppFileInfo.h"
#include "simulator/CMidiClient.h"

#include "tests/controls/DialogTestSupport.h"
#include "tests/framework/FrameTestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

using dialogtest::Act;
using dialogtest::KeyToModalWindow;

auto* const gResources = testing::AddGlobalTestEnvironment(new FrameResources({}));
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

class AppDialogsTest : public ::testing::Test {
protected:
    void TearDown() override { testsupport::ProcessEvents(); }
    UpwardLog mOwner;
};

// Ends a DoModal of dialog with act, once it shows (first a screenshot when shot is set).
i32 RunDoModal(LModalDialog& dialog, Act act, const LPane* pane = nullptr,
               const std::string& shot = {})
{
    dialogtest::RunGuard guard(dialog);
    dialogtest::DuringRun(dialog, [&dialog, act, pane] { dialogtest::Do(dialog, act, pane); },
                          shot);
    return dialog.DoModal();
}

TEST_F(AppDialogsTest, TheAboutBoxHidesTheLinkButtonWithoutAnAddressAndTheVersionWithoutOne)
{
    ASSERT_EQ(gAppFileInfo, nullptr) << "no application files: no version";
    CAboutDialog about(&mOwner, LStr());
    EXPECT_FALSE(about.LinkButton().HasFlags(LPane::kShown)) << "string 4 is empty";
    EXPECT_FALSE(about.Version().HasFlags(LPane::kShown));
    EXPECT_TRUE(about.Heading().HasFlags(LPane::kShown));
    EXPECT_STREQ(about.Heading().Text().CStr(), "TavrixSet");
    dialogtest::ExpectTidyLayout(about);
    EXPECT_EQ(RunDoModal(about, Act::kEscape, nullptr, "about-plain"), 1)
        << "OK is the escape button too";
}

TEST_F(AppDialogsTest, TheAboutBoxShowsTheGivenLinkAndTheProgramsVersion)
{
    QCoreApplication::setApplicationVersion("1.2.3");
    gAppFileInfo = new LAppFileInfo;
    {
        CAboutDialog about(&mOwner, LStr("https://example.org/tavrixset"));
        EXPECT_STREQ(about.Link().CStr(), "https://example.org/tavrixset");
        EXPECT_TRUE(about.LinkButton().HasFlags(LPane::kShown));
        ASSERT_TRUE(about.Version().HasFlags(LPane::kShown));
        EXPECT_STREQ(about.Version().Text().CStr(), "Version 1.2.3");
        dialogtest::ExpectTidyLayout(about);
        EXPECT_LT(about.LinkButton().Rect().mRight, about.OkButton().Rect().mLeft);
        EXPECT_EQ(RunDoModal(about, Act::kReturn, nullptr, "about-link-version"), 1);
    }
    delete gAppFileInfo;
    gAppFileInfo = nullptr;
    QCoreApplication::setApplicationVersion(QString());
}

TEST_F(AppDialogsTest, WithoutMidiSourcesThePopupIsEmptyDisabledAndTheStoredChoiceStays)
{
    ASSERT_EQ(gMidiClient, nullptr);
    CMacMidiInputDialog dialog(&mOwner);
    EXPECT_EQ(dialog.Sources().CountItems(), 0u);
    EXPECT_FALSE(dialog.Sources().HasFlags(LPane::kEnabled));
    EXPECT_STREQ(dialog.GetSelection().CStr(), "");
    dialogtest::ExpectTidyLayout(dialog);
    EXPECT_EQ(RunDoModal(dialog, Act::kReturn, nullptr, "midi-input-none"), 1);

    // OK with nothing to choose must not replace the stored source with an empty name.
    LStr chosen("unchanged");
    KeyToModalWindow(Qt::Key_Return);
    EXPECT_FALSE(AskMidiInput(&mOwner, LStr("Keys A"), chosen));
    EXPECT_STREQ(chosen.CStr(), "unchanged");
}

TEST_F(AppDialogsTest, TheDeviceChoiceListsTheSerialsAndPreselectsTheStoredOne)
{
    for (u32 mode : {CTXsTfrDlg::kModeWrite, CTXsTfrDlg::kModeRead}) {
        SCOPED_TRACE(mode);
        CTXsTfrDlg dialog(&mOwner, nullptr, mode);
        EXPECT_STREQ(dialog.DefaultButton().GetTitle().CStr(), mode == 0 ? "Write" : "Read");
        LStrArray serials;
        for (const char* serial : {"TX0001", "", "TX0042", "TX0107"})
            serials.InsertAt(serials.Count(), LStr(serial));
        dialog.SetSerials(serials);
        ASSERT_EQ(dialog.Devices().CountItems(), 3u) << "the empty serial is left out";
        EXPECT_STREQ(dialog.SelectedSerial().CStr(), "TX0001") << "the first is selected";
        dialog.SelectDevice(LStr("TX0042"));
        EXPECT_STREQ(dialog.SelectedSerial().CStr(), "TX0042");
        dialog.SelectDevice(LStr("TX9999"));
        EXPECT_STREQ(dialog.SelectedSerial().CStr(), "TX0001") << "an unseen serial: the first";
        dialog.SelectDevice(LStr("TX0107"));
        dialogtest::ExpectTidyLayout(dialog);
        EXPECT_EQ(RunDoModal(dialog, Act::kReturn, nullptr,
                             mode == 0 ? "device-choice-write" : "device-choice-read"),
                  1);
        EXPECT_STREQ(dialog.SelectedSerial().CStr(), "TX0107");
    }
}

TEST_F(AppDialogsTest, WithNoDeviceSeenTheChoiceIsEmptyAndEscapeCancels)
{
    CTXsTfrDlg dialog(&mOwner, nullptr, CTXsTfrDlg::kModeWrite);
    dialog.SetSerials(LStrArray());
    EXPECT_EQ(dialog.Devices().CountItems(), 0u);
    EXPECT_STREQ(dialog.SelectedSerial().CStr(), "");
    EXPECT_EQ(RunDoModal(dialog, Act::kEscape), 2);
}

TEST_F(AppDialogsTest, TheSettingsNumberStaysWithinOneToSixteen)
{
    struct Case {
        u32 mSet;
        u32 mRead;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {10, 10}, {16, 16}, {17, 16}, {200, 16}};
    CTXsDevSetnDlg dialog(&mOwner, nullptr);
    EXPECT_EQ(dialog.NumberField().Minimum(), 1.0f);
    EXPECT_EQ(dialog.NumberField().Maximum(), 16.0f);
    for (const Case& c : cases) {
        dialog.SetNumber(c.mSet);
        EXPECT_EQ(dialog.Number(), c.mRead) << c.mSet;
    }
    dialog.SetNumber(10);
    dialogtest::ExpectTidyLayout(dialog);
    EXPECT_EQ(RunDoModal(dialog, Act::kReturn, nullptr, "device-settings"), 1);
    EXPECT_EQ(dialog.Number(), 10u);
}

TEST_F(AppDialogsTest, ANumberTypedIntoTheSettingsFieldIsSettledAndReadBack)
{
    struct Case {
        const char* mTyped;
        u32 mRead;
    };
    // What the field holds when Return ends the dialog: typed, or clamped to the range.
    const Case cases[] = {{"12", 12}, {"99", 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mTyped);
        CTXsDevSetnDlg dialog(&mOwner, nullptr);
        dialog.SetNumber(3);
        dialogtest::RunGuard guard(dialog);
        dialogtest::DuringRun(dialog, [&] {
            // Tab takes the focus to the field, which selects its text.
            QTest::keyClick(dialogtest::Handle(dialog), Qt::Key_Tab);
            QTimer::singleShot(100, [&] {
                EXPECT_TRUE(dialog.NumberField().IsEditing());
                for (const char* t = c.mTyped; *t; ++t)
                    QTest::keyClick(dialogtest::Handle(dialog), *t);
                // The first Return settles the typed value in the field, the next one is
                // the dialog's.
                QTest::keyClick(dialogtest::Handle(dialog), Qt::Key_Return);
                dialogtest::SaveShot(dialog, "device-settings-typed");
                QTest::keyClick(dialogtest::Handle(dialog), Qt::Key_Return);
            });
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.Number(), c.mRead);
    }
}

TEST_F(AppDialogsTest, TheSettingsQuestionAnswersTheChosenNumberOrNothingWhenCancelled)
{
    u32 chosen = 0;
    KeyToModalWindow(Qt::Key_Return);
    EXPECT_TRUE(AskDeviceSettings(&mOwner, 16, &chosen));
    EXPECT_EQ(chosen, 16u);
    chosen = 0;
    KeyToModalWindow(Qt::Key_Escape);
    EXPECT_FALSE(AskDeviceSettings(&mOwner, 5, &chosen));
    EXPECT_EQ(chosen, 0u);
}

TEST_F(AppDialogsTest, TheDeviceMessageBoxReturnsWhenClosed)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        bool ran = false;
        KeyToModalWindow(key, &ran);
        ShowMessageDialog(&mOwner, LStr("The set could not be read from the device."));
        EXPECT_TRUE(ran);
    }
    // A result without a message shows nothing (and so needs no key to end it).
    ShowDeviceOpMessage(&mOwner, CDeviceOpResult::Silent(kTftpOpRefused));
}

TEST_F(AppDialogsTest, TheTransferProgressWaitsInModalStepsAndItsButtonCancels)
{
    CTransferProgress progress(&mOwner, "TXSTFR", 0);
    CSimpleProgressDialog& dialog = progress.Dialog();
    EXPECT_STREQ(dialog.Message().Text().CStr(), "Writing the set to the device…");
    EXPECT_FALSE(dialog.Progress().HasFlags(LPane::kShown));
    dialogtest::ExpectTidyLayout(dialog);
    CTransferWaiter& waiter = progress;
    EXPECT_EQ(waiter.RunModal(100), 0u) << "nothing decided the step";
    dialogtest::SaveShot(dialog, "transfer-progress");

    dialogtest::RunGuard guard(dialog);
    dialogtest::DuringRun(dialog, [&] { dialogtest::Do(dialog, Act::kClick, &dialog.Button()); });
    u32 result = 0;
    while (result == 0)
        result = waiter.RunModal(1000);
    EXPECT_EQ(result, 1u) << "the button cancels";

    waiter.DisableCancel();
    EXPECT_FALSE(dialog.Button().HasFlags(LPane::kEnabled));
    dialogtest::DuringRun(dialog, [&] { dialogtest::Do(dialog, Act::kEscape); });
    for (int step = 0; step < 2; ++step)
        EXPECT_EQ(waiter.RunModal(1000), 0u) << "no cancel once it is disabled";
}

}  // namespace
