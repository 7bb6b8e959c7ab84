// The Edit menu lent to a dialog's text field: while the hook lives, the shipped Edit menu's
// undo, redo, cut, copy, paste and delete items perform the field's edit actions and send
// nothing along the chain; afterwards they are the framework's items again. (What the edit
// actions do to a field is the platform test's.) Runs on Qt's offscreen platform.

#include "framework/LEditMenuHook.h"

#include "framework/CMacMainLoop.h"
#include "framework/LEventNames.h"
#include "framework/LMenuBar.h"
#include "tests/framework/AppResourceFile.h"
#include "tests/framework/MenuRecorder.h"
#include "tests/platform/NativeMenuProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LEditMenuHookTest, TheEditItemsWorkOnTheFieldWhileTheHookLives)
{
    AppResourceFile file;
    ASSERT_TRUE(file.IsOpen());
    {
        std::vector<std::string> log;
        MenuRecorder app("app", nullptr, log);
        app.mEnable = {"LStdCmd_Undo", "LStdCmd_Redo", "LStdCmd_Cut",
                       "LStdCmd_Copy", "LStdCmd_Paste", "LStdCmd_Delete"};
        CMacMainLoop loop(&app);
        LMenuBar bar(&app, "APP", file.Source());
        bar.Refresh(&app);
        PlatformMenu* edit = bar.FindMenu("EDIT")->Native();
        ASSERT_NE(edit, nullptr);
        using A = PlatformEditAction;
        // Undo, Redo, a separator, Cut, Copy, Paste, Delete.
        const std::vector<A> lent = {A::kUndo, A::kRedo, A::kNone, A::kCut,
                                     A::kCopy, A::kPaste, A::kDelete};
        ASSERT_EQ(edit->Count(), lent.size());
        {
            LEditMenuHook hook;
            EXPECT_EQ(hook.Count(), 6u);
            for (u32 i = 0; i < edit->Count(); ++i)
                EXPECT_EQ(edit->EditActionAt(i), lent[i]) << i;
            // No field has the focus: nothing to copy, and nothing goes along the chain.
            EXPECT_FALSE(LookAtItem(*edit, 4).mEnabled);
            TriggerItem(edit->ItemAt(4));
            EXPECT_EQ(app.Count(LMenuItem_Selected), 0);
            // The other menus are untouched.
            EXPECT_EQ(bar.FindMenu("FILE")->Native()->EditActionAt(0), A::kNone);
        }
        for (u32 i = 0; i < edit->Count(); ++i)
            EXPECT_EQ(edit->EditActionAt(i), A::kNone) << i;
        bar.Refresh(&app);
        TriggerItem(edit->ItemAt(4));
        EXPECT_EQ(app.Count(LMenuItem_Selected), 1);
    }
}

TEST(LEditMenuHookTest, WithoutAnEditMenuNothingIsLent)
{
    LHandler app(nullptr);
    LMenuBar bar(&app);
    LEditMenuHook hook;
    EXPECT_EQ(hook.Count(), 0u);
}

}  // namespace
