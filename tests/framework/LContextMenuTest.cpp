// Context menus in both modes: delivering (the pane's chain enables the items, the choice is
// sent to the pane) and returning only (the items keep their states, nothing is sent), choices
// inside a submenu, and dismissal. The popups are real Qt menus on the offscreen platform,
// answered with real key events; each one closes after a few seconds at the latest.

#include "framework/LContextMenu.h"

#include "framework/LEventNames.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "tests/framework/MenuRecorder.h"
#include "tests/platform/NativeMenuProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gLog;

class LContextMenuTest : public ::testing::Test {
protected:
    LContextMenuTest()
    {
        gLog.clear();
        mMenu = new LMenu(&mPane, "Context");
        mOne = mMenu->NewItem(LStr("cOne\nOne"), LMenu::kAppend);
        mTwo = mMenu->NewItem(LStr("cTwo\nTwo"), LMenu::kAppend);
        mMore = mMenu->NewItem(LStr("cMore\nMore"), LMenu::kAppend);
        auto* sub = new LMenu(mMenu, "More");
        sub->SetOwner(mMenu);
        mDeep = sub->NewItem(LStr("cDeep\nDeep"), LMenu::kAppend);
        mMore->SetSubmenu(sub);
        mPane.mEnable = {"cOne", "cMore", "cDeep"};
        mPane.mTakeChoices = true;
        gLog.clear();
    }
    ~LContextMenuTest() override { delete mMenu; }

    static PlatformMenuItemId NativeOf(LMenuItem* item) { return item->Menu()->NativeItemOf(item); }

    MenuRecorder mApp{"app", nullptr, gLog};
    MenuRecorder mPane{"pane", &mApp, gLog};
    LMenu* mMenu = nullptr;
    LMenuItem* mOne = nullptr;
    LMenuItem* mTwo = nullptr;
    LMenuItem* mMore = nullptr;
    LMenuItem* mDeep = nullptr;
};

TEST_F(LContextMenuTest, DeliveringEnablesAlongThePanesChainAndSendsTheChoiceToThePane)
{
    mTwo->SetEnabled(true);  // reset first: nobody on the chain enables it
    AnswerNextPopup({NativeOf(mOne)});
    EXPECT_EQ(PopupContextMenu(&mPane, mMenu, true), mOne);
    EXPECT_EQ(gLog, (std::vector<std::string>{"pane LMenuBar_Ready", "app LMenuBar_Ready",
                                              "pane LMenuItem_Selected One"}));
    EXPECT_FALSE(mTwo->IsEnabled());
    EXPECT_FALSE(LookAtItem(*mMenu->Native(), 1).mEnabled);

    gLog.clear();
    AnswerNextPopup({NativeOf(mMore), NativeOf(mDeep)});
    EXPECT_EQ(PopupContextMenu(&mPane, mMenu, true), mDeep);
    EXPECT_EQ(gLog.back(), "pane LMenuItem_Selected Deep");

    // Dismissed: nothing chosen, nothing sent; the menu is the caller's again.
    gLog.clear();
    AnswerNextPopup({});
    EXPECT_EQ(PopupContextMenu(&mPane, mMenu, true), nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"pane LMenuBar_Ready", "app LMenuBar_Ready"}));
    EXPECT_EQ(mMenu->OwnerBar(), nullptr);
    EXPECT_FALSE(mMenu->IsLinked());
}

TEST_F(LContextMenuTest, ReturningOnlyKeepsTheItemsStatesAndSendsNothing)
{
    mTwo->SetEnabled(true);
    AnswerNextPopup({NativeOf(mTwo)});
    EXPECT_EQ(PopupContextMenu(&mPane, mMenu, false), mTwo);
    EXPECT_TRUE(gLog.empty());
    EXPECT_TRUE(mTwo->IsEnabled());
    EXPECT_FALSE(mOne->IsEnabled());
}

TEST_F(LContextMenuTest, NothingWithoutAPaneOrAMenu)
{
    EXPECT_EQ(PopupContextMenu(nullptr, mMenu, true), nullptr);
    EXPECT_EQ(PopupContextMenu(&mPane, nullptr, true), nullptr);
    EXPECT_TRUE(gLog.empty());
}

}  // namespace
