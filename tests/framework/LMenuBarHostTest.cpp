// The menu bars of windows, made from the application's shipped menus: every window shows the
// one global bar's native menus, a set window adds its set before the Window menu and keeps
// it there whether the set is installed or not, and opening a menu from a window's bar first
// lets the window become active, then refreshes once for the whole tracking. Runs on Qt's
// offscreen platform with real Qt mouse events; leaves pictures of the open menus in the test
// artifacts folder.

#include "framework/LMenuBarHost.h"

#include "framework/CMacMainLoop.h"
#include "framework/LEventNames.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuSet.h"
#include "tests/framework/AppResourceFile.h"
#include "tests/framework/MenuRecorder.h"
#include "tests/platform/NativeMenuProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Titles = std::vector<std::string>;

class LMenuBarHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFile.IsOpen());
        mBar = new LMenuBar(&mApp, "APP", mFile.Source());
        mSet = new LMenuSet(&mApp, "APPW", mFile.Source());
        mBar->RebuildNative();
        mSet->RebuildNative();
    }
    void TearDown() override
    {
        delete mSet;
        delete mBar;
    }

    std::vector<std::string> mLog;
    MenuRecorder mApp{"app", nullptr, mLog};
    CMacMainLoop mLoop{&mApp};
    AppResourceFile mFile;
    LMenuBar* mBar = nullptr;
    LMenuSet* mSet = nullptr;
};

TEST_F(LMenuBarHostTest, EveryWindowShowsTheSharedMenusAndASetWindowItsSetBeforeWindow)
{
    LMenuBarHost plain;
    LMenuBarHost setWindow(mSet);
    const Titles shared = {"TavrixSet", "File", "Edit", "Device", "Window"};
    const Titles withSet = {"TavrixSet", "File", "Edit", "Device", "Parts", "Set", "Window"};
    EXPECT_EQ(BarTitles(plain.Native()), shared);
    EXPECT_EQ(BarTitles(setWindow.Native()), withSet);
    // One native menu, shown in both bars.
    EXPECT_EQ(plain.Native().MenuAt(1), mBar->FindMenu("FILE")->Native());
    EXPECT_EQ(setWindow.Native().MenuAt(1), mBar->FindMenu("FILE")->Native());

    // Installed, the set's menus join the refresh; on screen nothing moves.
    mSet->Install();
    ASSERT_NE(mBar->FindMenu("SET"), nullptr);
    EXPECT_EQ(BarTitles(plain.Native()), shared);
    EXPECT_EQ(BarTitles(setWindow.Native()), withSet);
    mApp.mEnable = {"cProgmr"};
    mBar->Refresh(&mApp);
    LMenu* setMenu = mSet->SetMenuAt(1);
    EXPECT_TRUE(setMenu->FindItemByCommand("cProgmr") != nullptr);
    EXPECT_TRUE(LookAtItem(*setMenu->Native(), 1).mEnabled);

    // Removed, they are the set's again and the refresh leaves them alone.
    mSet->Remove();
    EXPECT_EQ(mBar->FindMenu("SET"), nullptr);
    EXPECT_EQ(mSet->SetMenuAt(1), setMenu);
    EXPECT_EQ(BarTitles(setWindow.Native()), withSet);
    mApp.mEnable.clear();
    mBar->Refresh(&mApp);
    EXPECT_TRUE(setMenu->ItemAt(1)->IsEnabled());

    // A menu inserted into the global bar shows in every window at once, and leaves again.
    LMenu extra(mBar, "Extra");
    mBar->InsertMenu(&extra, mBar->FindMenu("WINDOW"));
    EXPECT_EQ(BarTitles(plain.Native()),
              (Titles{"TavrixSet", "File", "Edit", "Device", "Extra", "Window"}));
    EXPECT_EQ(BarTitles(setWindow.Native()),
              (Titles{"TavrixSet", "File", "Edit", "Device", "Extra", "Parts", "Set", "Window"}));
    mBar->RemoveMenu(&extra);
    EXPECT_EQ(BarTitles(plain.Native()), shared);
}

TEST_F(LMenuBarHostTest, OpeningAMenuLetsTheWindowComeFirstAndRefreshesOncePerTracking)
{
    LMenuBarHost setWindow(mSet);
    struct Seen {
        int mOpenings = 0;
        int mReadiesAtOpening = -1;
        MenuRecorder* mApp;
    } seen{0, -1, &mApp};
    setWindow.SetOpeningCallback(
        [](void* context, LMenuBarHost*) {
            auto* s = static_cast<Seen*>(context);
            ++s->mOpenings;
            s->mReadiesAtOpening = s->mApp->Count(LMenuBar_Ready);
        },
        &seen);
    mApp.mEnable = {"LStdCmd_New", "LStdCmd_Save"};

    ClickBarMenu(setWindow.Native(), 1);  // File
    ASSERT_TRUE(IsMenuOpen());
    EXPECT_EQ(seen.mOpenings, 1);
    EXPECT_EQ(seen.mReadiesAtOpening, 0);  // the window came before the refresh
    EXPECT_EQ(mApp.Count(LMenuBar_Ready), 1);
    EXPECT_TRUE(LookAtItem(*mBar->FindMenu("FILE")->Native(), 0).mEnabled);
    const std::string file = SaveBarPicture(setWindow.Native(), "menu-bar-file.png");
    EXPECT_FALSE(file.empty());

    // Moving on to the next menu is the same tracking.
    MoveOverBarMenu(setWindow.Native(), 2);  // Edit
    ASSERT_TRUE(IsMenuOpen());
    EXPECT_EQ(mApp.Count(LMenuBar_Ready), 1);
    SaveBarPicture(setWindow.Native(), "menu-bar-edit.png");
    MoveOverBarMenu(setWindow.Native(), 5);  // Set
    SaveBarPicture(setWindow.Native(), "menu-bar-set.png");
    CloseMenus();
    ASSERT_FALSE(IsMenuOpen());

    // The next opening is a new tracking.
    ClickBarMenu(setWindow.Native(), 0);
    EXPECT_EQ(mApp.Count(LMenuBar_Ready), 2);
    EXPECT_EQ(seen.mOpenings, 2);
    SaveBarPicture(setWindow.Native(), "menu-bar-application.png");
    CloseMenus();
    DropBarWindow(setWindow.Native());
}

TEST_F(LMenuBarHostTest, WhenTheGlobalBarGoesAWindowKeepsItsSet)
{
    LMenuBarHost setWindow(mSet);
    delete mBar;
    mBar = nullptr;
    EXPECT_EQ(BarTitles(setWindow.Native()), (Titles{"Parts", "Set"}));
}

}  // namespace
