// The ready-made dialogs in real modal windows on Qt's offscreen platform, with the shipped
// resources: the message box answers each way of ending it as its buttons say (a time-out is
// the escape button's answer), the save-changes question answers save, cancel or do not save
// and names the document, the progress dialog fits its message before it shows and keeps
// timers and wake-ups from other threads running while it waits; each dialog is laid out
// without overlaps and leaves a screenshot.

#include "controls/CSaveChangesDialog.h"
#include "controls/CSimpleMessageDialog.h"
#include "controls/CSimpleProgressDialog.h"
#include "foundation/LTicks.h"
#include "framework/CMacAsyncSignal.h"
#include "framework/LTimer.h"

#include "tests/controls/DialogTestSupport.h"
#include "tests/framework/FrameTestSupport.h"

#include <QElapsedTimer>

#include <atomic>
#include <thread>

namespace {

using dialogtest::Act;

// Google Test sets global environments up in the order they are added and tears them down in
// reverse, so the resources are there before the windows start and until they are gone. Keep the
// two definitions in this order.
auto* const gResources = testing::AddGlobalTestEnvironment(new FrameResources({}));
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

constexpr u32 kTitledDialog = 0;

// The message box and the progress dialog take this spec; the save-changes dialog below is made
// without one.
LFrameSpec DialogSpec()
{
    return WindowSpec(kTitledDialog, LFrameSpec::kModalDialog);
}

class GenericDialogsTest : public ::testing::Test {
protected:
    // Runs after the dialogs, which are locals of the test bodies, are destroyed and while mOwner
    // still exists, so events they left queued are handled before the next test.
    void TearDown() override { testsupport::ProcessEvents(); }
    UpwardLog mOwner;
};

struct MessageCase {
    // Handed to Run as it stands; zero gives one button.
    i32 mTwoButtons;
    Act mAct;
    bool mClickCancel; // for a click: on Cancel, else on OK
    bool mAnswer;
};

// A one-button box is OK however it ends; a two-button box is OK only by OK and Return.
const MessageCase kMessageCases[] = {
    {0, Act::kClick, false, true},  {0, Act::kReturn, false, true},
    {0, Act::kEnter, false, true},  {0, Act::kEscape, false, true},
    {0, Act::kCloseBox, false, true},
    {1, Act::kClick, false, true},  {1, Act::kReturn, false, true},
    {1, Act::kClick, true, false},  {1, Act::kEscape, false, false},
    {1, Act::kCloseBox, false, false},
};

// Runs every row of the table in a box of its own, so no result or button state carries over to
// the next row.
TEST_F(GenericDialogsTest, TheMessageBoxAnswersAsItsButtonsSay)
{
    // Counts the rows just to name the screenshots: 0 is the first one-button case and 5 the first
    // two-button case. A row added above the two-button cases shifts the 5.
    int row = 0;
    for (const MessageCase& c : kMessageCases) {
        SCOPED_TRACE(std::string(c.mTwoButtons ? "two buttons, " : "one button, ") +
                     dialogtest::ActName(c.mAct) + (c.mClickCancel ? " on Cancel" : ""));
        CSimpleMessageDialog box(&mOwner, nullptr, DialogSpec());
        dialogtest::RunGuard guard(box);
        const LPane* target = c.mClickCancel ? &box.CancelButton() : &box.OkButton();
        const std::string shot = row == 0 ? "message-box-one-button"
                                 : row == 5 ? "message-box-two-buttons" : "";
        // The action has to be arranged before Run, which returns when the box has ended. The
        // lambda refers to box, c and target, and all three outlive the run.
        dialogtest::DuringRun(box, [&] { dialogtest::Do(box, c.mAct, target); }, shot);
        // The 0 is the time-out argument, so here the action ends the box; the next test passes 1
        // in its place.
        const bool answer = box.Run(LStr("The set could not be written to the device. The "
                                         "device did not answer, or the transfer broke off."),
                                    0, c.mTwoButtons);
        EXPECT_EQ(answer, c.mAnswer);
        // Run itself shows or hides Cancel by its last argument, and the flag can still be read
        // after the box has ended.
        EXPECT_EQ(box.CancelButton().HasFlags(LPane::kShown), c.mTwoButtons != 0);
        dialogtest::ExpectTidyLayout(box);
        ++row;
    }
}

// Nothing is arranged for these runs, so the time-out alone ends them.
TEST_F(GenericDialogsTest, AMessageBoxTimesOutWithTheEscapeButtonsAnswerAndNotBeforeItsTime)
{
    for (i32 twoButtons : {0, 1}) {
        SCOPED_TRACE(twoButtons ? "two buttons" : "one button");
        CSimpleMessageDialog box(&mOwner, nullptr, DialogSpec());
        dialogtest::RunGuard guard(box);
        // Read before Run, so the span includes the opening of the box and cannot come out shorter
        // than the wait. Just the lower bound is checked, since the upper one depends on the
        // machine's load.
        const LTicks start = GetTicks();
        // One button expects true and two buttons false, the same answers as the kEscape rows of
        // kMessageCases.
        EXPECT_EQ(box.Run(LStr("Waiting."), 1, twoButtons), twoButtons == 0);
        EXPECT_GE(TicksDiff(GetTicks(), start), 1000) << "ended before its time-out";
        // Result tells how the box ended, and it is kEscape for one button too, where Run answers
        // true.
        EXPECT_EQ(box.Result(), LModalDialog::kEscape);
    }
}

TEST_F(GenericDialogsTest, AShortMessageKeepsTheBoxWideEnoughForBothButtonsAndALongOneWraps)
{
    CSimpleMessageDialog box(&mOwner, nullptr, DialogSpec());
    // This box is never run, so the test does what Run would: it shows the second button, sets the
    // text and calls Layout.
    box.CancelButton().SetState(LPane::kOpShow);
    box.Message().SetText(LStr("OK?"));
    box.Layout();
    dialogtest::ExpectTidyLayout(box);
    const i32 shortWidth = box.Rect().Width();

    std::string longText;
    // Forty times 24 characters, 960 in all, far more than fits on one line.
    for (int i = 0; i < 40; ++i)
        longText += "A message that goes on. ";
    box.Message().SetText(LStr(longText.c_str()));
    box.Layout();
    dialogtest::ExpectTidyLayout(box);
    EXPECT_GT(box.Rect().Width(), shortWidth);
    // The button's height serves as the measure, so the check holds for whatever font is in use.
    EXPECT_GT(box.Message().Rect().Height(), 3 * box.OkButton().Rect().Height())
        << "the long message wraps onto many lines";
    // The box has not been on screen, yet its window rectangle has a definite corner, which is
    // still at 40, 40 after the box has grown.
    EXPECT_EQ(box.GetWindowRect().mLeft, 40);
    EXPECT_EQ(box.GetWindowRect().mTop, 40);
}

struct SaveCase {
    Act mAct;
    // An index into the test's buttons array. The rows that don't click hold 0, as the array is
    // indexed for them as well.
    int mButton; // for a click: 0 save, 1 cancel, 2 don't save
    u32 mAnswer;
};

// Discarding takes a click on its own button; Escape and the close box both cancel, so the changes
// are not dropped by dismissing the question.
const SaveCase kSaveCases[] = {
    {Act::kClick, 0, CSaveChangesDialog::kAnswerSave},
    {Act::kReturn, 0, CSaveChangesDialog::kAnswerSave},
    {Act::kClick, 1, CSaveChangesDialog::kAnswerCancel},
    {Act::kEscape, 0, CSaveChangesDialog::kAnswerCancel},
    {Act::kCloseBox, 0, CSaveChangesDialog::kAnswerCancel},
    {Act::kClick, 2, CSaveChangesDialog::kAnswerDiscard},
};

TEST_F(GenericDialogsTest, TheSaveChangesQuestionAnswersSaveCancelOrDoNotSave)
{
    // One screenshot is enough, so only the first case names one.
    bool first = true;
    for (const SaveCase& c : kSaveCases) {
        SCOPED_TRACE(std::string(dialogtest::ActName(c.mAct)) + " " + std::to_string(c.mButton));
        CSaveChangesDialog dialog(&mOwner, nullptr);
        dialog.SetDocName(LStr("Bass patch.txs"));
        dialogtest::RunGuard guard(dialog);
        // The order must match the numbers in SaveCase::mButton.
        LStdButton* buttons[] = {&dialog.SaveButton(), &dialog.CancelButton(),
                                 &dialog.DiscardButton()};
        dialogtest::DuringRun(dialog, [&] { dialogtest::Do(dialog, c.mAct, buttons[c.mButton]); },
                              first ? "save-changes" : "");
        // Ask returns nothing; what the user chose is read from Answer afterwards.
        dialog.Ask(CSaveChangesDialog::kQuestionClose);
        EXPECT_EQ(dialog.Answer(), c.mAnswer);
        // find compares bytes, so the curly quotes here must have the same encoding as those in
        // the message.
        EXPECT_NE(std::string(dialog.Message().Text().CStr()).find("“Bass patch.txs”"),
                  std::string::npos)
            << dialog.Message().Text().CStr();
        dialogtest::ExpectTidyLayout(dialog);
        first = false;
    }
}

TEST_F(GenericDialogsTest, AnUnnamedDocumentIsUntitledAndTheTitleIsTheApplicationsName)
{
    CSaveChangesDialog dialog(&mOwner, nullptr);
    dialog.SetAppName(LStr("TavrixSet"));
    dialogtest::RunGuard guard(dialog);
    dialogtest::DuringRun(dialog, [&] { dialogtest::Do(dialog, Act::kEscape); });
    dialog.Ask(CSaveChangesDialog::kQuestionClose);
    EXPECT_NE(std::string(dialog.Message().Text().CStr()).find("“untitled”"), std::string::npos)
        << dialog.Message().Text().CStr();
    EXPECT_EQ(dialogtest::TopWidget(dialog)->windowTitle().toStdString(), "TavrixSet");
}

TEST_F(GenericDialogsTest, TheProgressDialogFitsItsMessageUntilItIsOnScreen)
{
    CSimpleProgressDialog dialog(&mOwner, nullptr, DialogSpec());
    // With the progress pane hidden the message is what can make the window wider.
    dialog.Progress().SetState(LPane::kOpHide);
    dialog.SetMessage(LStr("Reading."));
    const i32 narrow = dialog.Rect().Width();
    // Unlike the message box above, SetMessage refits the window by itself, with no call of
    // Layout.
    dialog.SetMessage(LStr("Reading the set from the device, which takes a moment or two…"));
    EXPECT_GT(dialog.Rect().Width(), narrow) << "the window grew for the longer message";
    dialogtest::ExpectTidyLayout(dialog);

    dialogtest::RunGuard guard(dialog);
    // One modal step of limited length: it brings the dialog up and returns 0 when it ends without
    // a decision. From here on the width must stay.
    EXPECT_EQ(dialog.RunModal(200), 0) << "nothing decided the step";
    dialogtest::SaveShot(dialog, "progress");
    const i32 shown = dialog.Rect().Width();
    dialog.SetMessage(LStr("Reading the set from the device, which takes a moment or two… and "
                           "then some more"));
    EXPECT_EQ(dialog.Rect().Width(), shown) << "on screen only the text changes";
}

TEST_F(GenericDialogsTest, TheProgressDialogsOneButtonCancelsByClickEscapeReturnAndTheCloseBox)
{
    for (Act act : {Act::kClick, Act::kEscape, Act::kReturn, Act::kCloseBox}) {
        SCOPED_TRACE(dialogtest::ActName(act));
        CSimpleProgressDialog dialog(&mOwner, nullptr, DialogSpec());
        dialog.SetMessage(LStr("Writing."));
        dialogtest::RunGuard guard(dialog);
        dialogtest::DuringRun(dialog, [&] { dialogtest::Do(dialog, act, &dialog.Button()); });
        i32 result = 0;
        // A step may run out before the action has arrived, so steps are repeated until one
        // returns something other than 0.
        while (result == 0)
            result = dialog.RunModal(1000);
        EXPECT_EQ(result, 1) << "the one button is the default button";
    }
}

// What a device operation does while the dialog is up: its timers fire and the socket
// watcher's wake-ups from another thread reach the main thread inside the modal steps.
struct Waited : LHandler {
    // Has no owner, and HandleEvent answers every event with an empty one, so nothing is passed
    // on.
    Waited() : LHandler(nullptr) {}
    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(LTimer_Expire))
            ++mExpired;
        return {};
    }
    int mExpired = 0;
};

TEST_F(GenericDialogsTest, TimersAndWakeUpsFromAnotherThreadRunWhileTheProgressDialogWaits)
{
    CSimpleProgressDialog dialog(&mOwner, nullptr, DialogSpec());
    dialog.SetMessage(LStr("Writing."));
    dialogtest::RunGuard guard(dialog);
    Waited waited;
    LTimer timer(&waited);
    // With 0 as the second argument the timer is expected to fire one time; the count of 1 is
    // checked at the end.
    timer.Start(50, 0);

    struct Woken {
        std::thread::id mThread;
        std::atomic<int> mCalls{0};
    } woken;
    // The callback captures nothing and reaches its data through the context pointer. Since woken
    // is declared before signal, it is destroyed after it.
    CMacAsyncSignal signal(
        [](void* context, CMacAsyncSignal*) {
            auto* w = static_cast<Woken*>(context);
            // Stored before the count goes up, so whoever sees the count at 1 also sees the
            // thread.
            w->mThread = std::this_thread::get_id();
            ++w->mCalls;
        },
        &woken);
    // Must come before the thread starts: a failed ASSERT returns at once, and destroying a thread
    // that was not joined ends the program.
    ASSERT_TRUE(signal.IsValid());
    std::thread other([&] {
        // The delay lets the main thread get into a modal step before the trigger comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        signal.Trigger();
    });
    QElapsedTimer box;
    box.start();
    // Waits for both the wake-up and the timer, in whichever order they come; the time box ends
    // the loop if one of them fails to arrive.
    while ((woken.mCalls.load() == 0 || waited.mExpired == 0) &&
           box.elapsed() < testsupport::kWindowTimeBoxMs)
        EXPECT_EQ(dialog.RunModal(1000), 0);
    // The thread uses signal by reference, so it must be finished before signal goes out of scope.
    other.join();
    EXPECT_EQ(waited.mExpired, 1);
    EXPECT_EQ(woken.mCalls.load(), 1);
    EXPECT_EQ(woken.mThread, std::this_thread::get_id()) << "the wake-up ran on the main thread";
    timer.Stop();
}

}  // namespace
