// The dialog bases in real modal windows on Qt's offscreen platform: Return, Enter and Escape
// choose the default and escape buttons only when those are live, the close box chooses the
// escape button (or the default one), a button that is both is the default one, an owner that
// takes the button's event keeps the dialog open, a modal step ends undecided when nothing
// happens and starts every run undecided, and while the dialog runs only the help command is
// served.

#include "controls/LDialog.h"
#include "framework/LMenu.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LStdCmds.h"
#include "framework/LWindow.h"
#include "framework/native/MWindowView.h"
#include "platform/PlatformControlQt.h"
#include "platform/PlatformWindowQt.h"

#include "tests/framework/FrameTestSupport.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QAbstractButton>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessFor;
using testsupport::ProcessUntil;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

constexpr u32 kClosableStyle = 3;
// How long a run goes on after an act that should decide nothing (a wait, not a measurement).
constexpr int kQuietMs = 400;

class TwoButtonDialog : public LModalDialog {
public:
    explicit TwoButtonDialog(LHandler* owner)
        : LModalDialog(owner, nullptr, WindowSpec(kClosableStyle, LFrameSpec::kModalDialog)),
          mOk(this),
          mCancel(this)
    {
        mOk.SetTitle(LStr("OK"));
        mCancel.SetTitle(LStr("Cancel"));
        mOk.SetRect({200, 90, 280, 120});
        mCancel.SetRect({110, 90, 190, 120});
        SetDefaultButton(&mOk);
        SetEscapeButton(&mCancel);
        SetWindowBounds({200, 200, 500, 340}, nullptr);
    }

    LStdButton mOk;
    LStdButton mCancel;
};

QWindow* Handle(LFrame& frame)
{
    return PlatformWindowAccess::Widget(frame.Window()->Native())->windowHandle();
}

class LDialogTest : public ::testing::Test {
protected:
    void TearDown() override { ProcessEvents(); }

    // Modal steps of at most 1000 ms, with act run from inside one of them, until a step
    // decides or settleMs after act ran; the result (0: undecided).
    i32 RunWith(const std::function<void()>& act, int settleMs = testsupport::kWindowTimeBoxMs)
    {
        bool acted = false;
        QTimer::singleShot(MWindowView::kFirstMouseMs + 150, [&] {
            act();
            acted = true;
        });
        QElapsedTimer box;
        box.start();
        QElapsedTimer settle;
        while (box.elapsed() < 2 * testsupport::kWindowTimeBoxMs) {
            const i32 result = mDialog.RunModal(1000);
            if (result != 0)
                return result;
            if (acted && !settle.isValid())
                settle.start();
            if (settle.isValid() && settle.elapsed() > settleMs)
                return 0;
        }
        ADD_FAILURE() << "the run outlived its time box";
        return 0;
    }
    void Key(Qt::Key key) { QTest::keyClick(Handle(mDialog), key); }
    QPoint InWindow(int x, int y)
    {
        QWidget* content = PlatformWindowAccess::ContentWidget(mDialog.Window()->Native());
        return content->mapTo(content->window(), QPoint(x, y));
    }

    UpwardLog mOwner;
    TwoButtonDialog mDialog{&mOwner};
};

TEST_F(LDialogTest, ReturnEnterAndEscapeChooseTheirButtons)
{
    EXPECT_EQ(RunWith([&] { Key(Qt::Key_Return); }), 1);
    EXPECT_TRUE(mDialog.Window()->IsVisible()) << "the first run showed it";
    EXPECT_EQ(mOwner.Count("LDialog_Default", &mDialog), 1) << "the owner heard it first";
    EXPECT_FALSE(PlatformControlAccess::Widget(mDialog.mOk.View())
                     ->property("down").toBool()) << "the flash is over";
    EXPECT_EQ(RunWith([&] { Key(Qt::Key_Enter); }), 1);
    EXPECT_EQ(RunWith([&] { Key(Qt::Key_Escape); }), 2);
    EXPECT_EQ(mOwner.Count("LDialog_Escape", &mDialog), 1);
}

TEST_F(LDialogTest, AKeyForAButtonThatIsNotLiveIsAnOrdinaryKey)
{
    mDialog.mOk.SetState(LPane::kOpDisable);
    EXPECT_EQ(RunWith([&] { Key(Qt::Key_Return); }, kQuietMs), 0);
    EXPECT_EQ(mOwner.Count("LDialog_Default"), 0);
    mDialog.SetEscapeButton(nullptr);
    EXPECT_EQ(RunWith([&] { Key(Qt::Key_Escape); }, kQuietMs), 0);
    // A click still chooses a live button.
    // A click on the cancel button, no escape button any more, decides nothing either.
    EXPECT_EQ(RunWith([&] { QTest::mouseClick(Handle(mDialog), Qt::LeftButton, {}, InWindow(150, 105)); },
                      kQuietMs),
              0);
    EXPECT_EQ(mOwner.Count("LStdCtl_Selected", &mDialog.mCancel), 1) << "its owner heard it";
}

TEST_F(LDialogTest, AButtonThatIsBothIsTheDefaultButtonForEscapeAndTheCloseBox)
{
    mDialog.SetEscapeButton(&mDialog.mOk);
    EXPECT_EQ(RunWith([&] { Key(Qt::Key_Escape); }), 1);
    EXPECT_EQ(RunWith([&] { Handle(mDialog)->close(); }), 1);
    EXPECT_EQ(mOwner.Count("LDialog_Escape"), 0);
}

TEST_F(LDialogTest, TheCloseBoxOfADialogWithAHiddenEscapeButtonDoesNothing)
{
    mDialog.mCancel.SetState(LPane::kOpHide);
    EXPECT_EQ(RunWith([&] { Handle(mDialog)->close(); }, kQuietMs), 0);
    EXPECT_TRUE(mDialog.Window()->IsVisible());
    mDialog.mCancel.SetState(LPane::kOpShow);
    EXPECT_EQ(RunWith([&] { Handle(mDialog)->close(); }), 2);
}

TEST_F(LDialogTest, AnOwnerThatTakesTheEscapeKeepsTheDialogOpenAndEachRunStartsUndecided)
{
    mOwner.mTake = {"LDialog_Escape"};
    EXPECT_EQ(RunWith([&] { Key(Qt::Key_Escape); }, kQuietMs), 0);
    EXPECT_EQ(mOwner.Count("LDialog_Escape"), 1);
    mOwner.mTake.clear();
    EXPECT_EQ(RunWith([&] { Key(Qt::Key_Escape); }), 2);
    EXPECT_EQ(mDialog.Result(), 2u) << "kept after the run";
    EXPECT_EQ(RunWith([] {}, kQuietMs), 0) << "each run starts undecided";
}

TEST_F(LDialogTest, DoModalRunsUntilAButtonDecides)
{
    int steps = 0;
    QTimer::singleShot(MWindowView::kFirstMouseMs + 50, [&] {
        steps = 1;
        Key(Qt::Key_Return);
    });
    EXPECT_EQ(mDialog.DoModal(), 1);
    EXPECT_EQ(steps, 1);
}

TEST_F(LDialogTest, WhileTheDialogRunsOnlyTheHelpCommandIsServed)
{
    LMenuBar bar(gApplication);
    auto* menu = new LMenu(&bar, "Edit");
    bar.AddMenu(menu);
    auto* help = new LMenuItem(menu);
    help->SetCommand(LStdCmd_Help);
    menu->AppendItem(help);
    auto* save = new LMenuItem(menu);
    save->SetCommand(LStdCmd_Save);
    menu->AppendItem(save);
    save->SetEnabled(true);

    bar.Refresh(&mDialog);
    EXPECT_TRUE(help->IsEnabled());
    EXPECT_FALSE(save->IsEnabled());
    EXPECT_EQ(mOwner.Count("LMenuBar_Ready"), 0) << "nothing behind the dialog saw it";

    DispatchEvent(LEvent::Make(LMenuItem_Selected, save, &mDialog));
    EXPECT_EQ(mOwner.Count("LMenuItem_Selected"), 0) << "the choice does nothing";
    DispatchEvent(LEvent::Make(LMenuItem_Selected, help, &mDialog));
    EXPECT_EQ(mOwner.Count("LMenuItem_Selected", help), 1) << "help goes up the chain";
}

}  // namespace
