// The menu protocol on recording handlers: the refresh along the chain (the first handler's
// text wins, nothing runs without a target, the reset keeps marks), building from 'TMNB' and
// 'TMNU' lists (reading stops after quit), the native mirror (states one pump after an
// insertion, key texts, the application menu's quit item), choices of native items (also in
// submenus) to the menu target or to the item tracer, keys, and the menu tracer. Runs on Qt's
// offscreen platform with the real native menus; waits are time-boxed.

#include "framework/LMenuBar.h"

#include "framework/CMacMainLoop.h"
#include "framework/LEventNames.h"
#include "framework/LMainLoopHooks.h"
#include "framework/LMenuTracer.h"
#include "framework/LResFile.h"
#include "tests/framework/MainLoopTimeBox.h"
#include "tests/framework/MenuRecorder.h"
#include "tests/framework/ResTestFiles.h"
#include "tests/platform/NativeMenuProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gLog;

class FakeDelegate : public LMainLoopDelegate {
public:
    void Terminate() override { ++mTerminates; }
    void RequestUpdate() override {}
    int mTerminates = 0;
};

class LMenuBarTest : public ResFileFixture {
protected:
    void SetUp() override
    {
        gLog.clear();
        mLoop.SetDelegate(&mDelegate);
        ASSERT_EQ(OpenTestResFile(kSystemResFile, Resources()), kResFileOk);
        mSource = new LResFile(kSystemResFile);
        mBar = new LMenuBar(&mApp, "BAR", mSource);
        ASSERT_TRUE(mBar->IsGlobal());
        // The refresh pass that follows the building.
        ASSERT_TRUE(RunUntilAdded());
        gLog.clear();
    }
    void TearDown() override
    {
        LMenuBar::SetItemTracer(nullptr);
        delete mBar;
        delete mSource;
        mLoop.SetDelegate(nullptr);
        ResFileFixture::TearDown();
    }

    static std::initializer_list<TestRes> Resources()
    {
        static const std::initializer_list<TestRes> resources = {
            {"TMNB", 128, "BAR", StrListBytes({"APPL", "FILE", "EDIT", "WINDOW"})},
            {"TMNB", 129, "SETW", StrListBytes({"PARTS"})},
            {"TMNU", 128, "APPL",
             StrListBytes({"APPL\n\x14", "LStdCmd_About\nAbout %0", "", "",
                           "LStdCmd_Quit\nQuit %0\nQ", "cNever\nAfter quit"})},
            {"TMNU", 129, "FILE",
             StrListBytes({"FILE\nFile", "LStdCmd_New\nNew\nN", "LStdCmd_Save\nSave\nS",
                           "cNone\nNo submenu\n\nNOSTRINGS"})},
            {"TMNU", 130, "EDIT",
             StrListBytes({"EDIT\nEdit", "LStdCmd_Undo\nUndo\nZ", "LStdCmd_Redo\nRedo\nsZ", "",
                           "cVoices\nVoices\n\nVOICES", "LStdCmd_Delete\nDelete\nnX"})},
            {"TMNU", 131, "VOICES", StrListBytes({"VOICES\nVoices", "cVoices\n4", "cVoices\n8"})},
            {"TMNU", 132, "NOSTRINGS", StrListBytes({})},
            {"TMNU", 133, "WINDOW", StrListBytes({"WINDOW\nWindow", "cPartCfg\nParts"})},
            {"TMNU", 134, "PARTS", StrListBytes({"PARTS\nParts", "cAddPart\nOscillator"})},
        };
        return resources;
    }

    // Runs the main loop until the bar's "LMenuBar_Added" has reached the application.
    bool RunUntilAdded()
    {
        looptest::StepGuard guard;
        const size_t from = gLog.size();
        auto added = [&] {
            for (size_t i = from; i < gLog.size(); ++i) {
                if (gLog[i] == "app LMenuBar_Added")
                    return true;
            }
            return false;
        };
        while (!added() && !guard.Expired())
            PlatformRunLoop::Main()->RunOnce(10);
        return added();
    }

    LMenu* Menu(const char* name) { return mBar->FindMenu(name); }
    LMenuItem* Item(const char* menu, u32 index) { return Menu(menu)->ItemAt(index); }
    NativeItemLook Native(const char* menu, u32 index)
    {
        return LookAtItem(*Menu(menu)->Native(), index);
    }

    MenuRecorder mApp{"app", nullptr, gLog};
    MenuRecorder mDoc{"doc", &mApp, gLog};
    MenuRecorder mPane{"pane", &mDoc, gLog};
    CMacMainLoop mLoop{&mApp};
    FakeDelegate mDelegate;
    LResFile* mSource = nullptr;
    LMenuBar* mBar = nullptr;
};

TEST_F(LMenuBarTest, TheFirstHandlerOnTheChainDecidesTheText)
{
    mPane.mOnReady = [](LMenuBar* bar) { bar->EnableCommand("LStdCmd_Undo", "Undo Typing"); };
    mDoc.mOnReady = [](LMenuBar* bar) {
        bar->EnableCommand("LStdCmd_Undo", "Undo Move");
        bar->EnableCommand("LStdCmd_Redo", "");
        bar->EnableCommand("LStdCmd_Save", "Save Everything", true);
        bar->MarkCommand("cVoices", "8");
    };
    mBar->Refresh(&mPane);
    // Every handler saw it and nobody took it: it came back to the bar.
    EXPECT_EQ(gLog, (std::vector<std::string>{"pane LMenuBar_Ready", "doc LMenuBar_Ready",
                                              "app LMenuBar_Ready"}));
    EXPECT_TRUE(Item("EDIT", 0)->IsEnabled());
    EXPECT_STREQ(Item("EDIT", 0)->Text().CStr(), "Undo Typing");
    EXPECT_TRUE(Item("EDIT", 1)->IsEnabled());
    EXPECT_STREQ(Item("EDIT", 1)->Text().CStr(), "Redo");
    // Text only: the text changes, the item stays disabled; nobody enabled New.
    EXPECT_FALSE(Item("FILE", 1)->IsEnabled());
    EXPECT_STREQ(Item("FILE", 1)->Text().CStr(), "Save Everything");
    EXPECT_FALSE(Item("FILE", 0)->IsEnabled());
    // Only the item whose text is 8 is marked.
    LMenu* voices = Menu("VOICES");
    EXPECT_FALSE(voices->ItemAt(0)->IsMarked());
    EXPECT_TRUE(voices->ItemAt(1)->IsMarked());

    // The native items follow once the event came back, key texts after a tab.
    NativeItemLook undo = Native("EDIT", 0);
    EXPECT_EQ(undo.mText, "Undo Typing\tCtrl+Z");
    EXPECT_TRUE(undo.mEnabled);
    EXPECT_EQ(Native("EDIT", 1).mText, "Redo\tCtrl+Shift+Z");
    EXPECT_EQ(Native("FILE", 0).mText, "New\tCtrl+N");
    EXPECT_FALSE(Native("FILE", 0).mEnabled);
    EXPECT_TRUE(Native("EDIT", 2).mSeparator);
    EXPECT_TRUE(LookAtItem(*voices->Native(), 1).mChecked);
    EXPECT_EQ(Native("EDIT", 4).mText, "Delete\tX");

    // The next refresh starts from the resource again; the mark stays.
    mPane.mOnReady = nullptr;
    mDoc.mOnReady = nullptr;
    mBar->Refresh(&mPane);
    EXPECT_FALSE(Item("EDIT", 0)->IsEnabled());
    EXPECT_STREQ(Item("EDIT", 0)->Text().CStr(), "Undo");
    EXPECT_EQ(Native("EDIT", 0).mText, "Undo\tCtrl+Z");
    EXPECT_FALSE(Native("EDIT", 0).mEnabled);
    EXPECT_TRUE(voices->ItemAt(1)->IsMarked());
}

TEST_F(LMenuBarTest, WithoutATargetNoHandlerRunsAndEverythingStaysDisabled)
{
    mApp.mOnReady = [](LMenuBar* bar) { bar->EnableCommand("LStdCmd_New"); };
    mBar->Refresh(&mApp);
    ASSERT_TRUE(Native("FILE", 0).mEnabled);
    gLog.clear();
    mBar->Refresh(nullptr);
    EXPECT_TRUE(gLog.empty());
    for (const char* name : {"FILE", "EDIT", "VOICES"}) {
        LMenu* menu = Menu(name);
        for (u32 i = 0; i < menu->Native()->Count(); ++i)
            EXPECT_FALSE(LookAtItem(*menu->Native(), i).mEnabled) << name << " " << i;
    }
}

TEST_F(LMenuBarTest, ReadingStopsAfterQuitAndTheApplicationMenuProvidesIt)
{
    LMenu* app = mBar->MenuAt(0);
    ASSERT_TRUE(app->IsAppMenu());
    // The separators before quit went, the item after it was never built.
    ASSERT_EQ(app->ItemCount(), 2u);
    EXPECT_TRUE(app->ItemAt(1)->HasCommand("LStdCmd_Quit"));
    EXPECT_EQ(mBar->FindItemByCommand("cNever"), nullptr);
    // A submenu list without strings gives no submenu.
    EXPECT_EQ(Item("FILE", 2)->Submenu(), nullptr);

    // Natively: the application's name, templated texts, and the quit item after the items.
    EXPECT_EQ(MenuTitle(*app->Native()), "TavrixSet");
    EXPECT_EQ(app->Native()->Count(), 1u);
    EXPECT_EQ(LookAtItem(*app->Native(), 0).mText, "About TavrixSet");
    ASSERT_EQ(QtItemCount(*app->Native()), 3u);
    EXPECT_TRUE(LookAtQtItem(*app->Native(), 1).mSeparator);
    NativeItemLook quit = LookAtQtItem(*app->Native(), 2);
    EXPECT_EQ(quit.mText, "Quit TavrixSet\tCtrl+Q");
    EXPECT_FALSE(quit.mEnabled);

    // Enabled exactly when a handler enables "LStdCmd_Quit"; choosing it asks the main loop to
    // quit (which asks the application, who may veto), never through the chain.
    mApp.mOnReady = [](LMenuBar* bar) { bar->EnableCommand("LStdCmd_Quit"); };
    mBar->Refresh(&mPane);
    EXPECT_TRUE(LookAtQtItem(*app->Native(), 2).mEnabled);
    gLog.clear();
    TriggerQuitItem(*app->Native());
    EXPECT_EQ(mDelegate.mTerminates, 1);
    EXPECT_TRUE(gLog.empty());
}

TEST_F(LMenuBarTest, ANativeChoiceGoesFromTheItemToTheMenuTarget)
{
    mApp.mOnReady = [](LMenuBar* bar) {
        bar->EnableCommand("LStdCmd_New");
        bar->EnableCommand("cVoices");
    };
    mBar->Refresh(&mApp);
    // With no window the menu target is the application.
    ASSERT_EQ(CurrentMenuTarget(), &mApp);
    gLog.clear();
    TriggerItem(Menu("FILE")->Native()->ItemAt(0));
    EXPECT_EQ(gLog, (std::vector<std::string>{"app LMenuItem_Selected New"}));

    // An item inside a submenu is found through its native item.
    LMenu* voices = Menu("VOICES");
    PlatformMenuItemId eight = voices->Native()->ItemAt(1);
    EXPECT_EQ(mBar->FindItemByNative(eight), voices->ItemAt(1));
    gLog.clear();
    TriggerItem(eight);
    EXPECT_EQ(gLog, (std::vector<std::string>{"app LMenuItem_Selected 8"}));

    // The submenus of disabled items are not searched; a native item that no longer maps to an
    // item is ignored.
    mApp.mOnReady = nullptr;
    mBar->Refresh(&mApp);
    EXPECT_EQ(mBar->FindItemByNative(eight), nullptr);
    EXPECT_EQ(mBar->FindItemByNative(nullptr), nullptr);
}

TEST_F(LMenuBarTest, WithTheItemTracerSetEveryChoiceGoesToTheTracer)
{
    MenuRecorder tracer("tracer", nullptr, gLog);
    tracer.mTakeChoices = true;
    mApp.mOnReady = [](LMenuBar* bar) { bar->EnableCommand("LStdCmd_Save"); };
    mBar->Refresh(&mApp);
    LMenuBar::SetItemTracer(&tracer);
    gLog.clear();
    TriggerItem(Menu("FILE")->Native()->ItemAt(1));
    EXPECT_EQ(mBar->FindItemByCommand("LStdCmd_Save"), nullptr);
    EXPECT_EQ(mBar->FindItemByKey("S"), nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"tracer LMenuItem_Selected Save",
                                              "tracer LMenuItem_Selected Save",
                                              "tracer LMenuItem_Selected Save"}));
    // Nothing is sent for a lookup that finds nothing.
    gLog.clear();
    EXPECT_EQ(mBar->FindItemByCommand("cNoSuchCommand"), nullptr);
    EXPECT_TRUE(gLog.empty());
    // A key choosing an item counts as chosen, and the tracer has it, not the target.
    EXPECT_TRUE(mBar->ChooseByKey("S", &mPane));
    EXPECT_EQ(gLog.back(), "tracer LMenuItem_Selected Save");
    EXPECT_EQ(mPane.Count(LMenuItem_Selected), 0);
}

TEST_F(LMenuBarTest, AKeyChoosesTheItemThatTheRefreshEnabled)
{
    mPane.mTakeChoices = true;
    // Disabled after the refresh: not chosen.
    EXPECT_FALSE(mBar->ChooseByKey("sZ", &mPane));
    EXPECT_EQ(gLog, (std::vector<std::string>{"pane LMenuBar_Ready", "doc LMenuBar_Ready",
                                              "app LMenuBar_Ready"}));
    // A handler that enables it during the refresh gets it.
    mDoc.mOnReady = [](LMenuBar* bar) {
        bar->EnableCommand("LStdCmd_Redo", "Redo Move");
        bar->EnableCommand("LStdCmd_Delete");
    };
    gLog.clear();
    EXPECT_TRUE(mBar->ChooseByKey("sZ", &mPane));
    EXPECT_EQ(gLog.back(), "pane LMenuItem_Selected Redo Move");
    // Only canonical texts match: the key X without command is "nX".
    EXPECT_FALSE(mBar->ChooseByKey("X", &mPane));
    EXPECT_TRUE(mBar->ChooseByKey("nX", &mPane));
    EXPECT_EQ(gLog.back(), "pane LMenuItem_Selected Delete");
}

TEST_F(LMenuBarTest, AnInsertedItemShowsAtOnceAndItsStateOnePumpLater)
{
    LMenu* file = Menu("FILE");
    const u32 before = file->Native()->Count();
    LMenuItem* extra = file->NewItem(LStr("cExtra\nExtra\nsN"), 1);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(file->IndexOfItem(extra), 1);
    ASSERT_EQ(file->Native()->Count(), before + 1);
    EXPECT_EQ(Native("FILE", 1).mText, "Extra");
    extra->SetEnabled(true);
    EXPECT_FALSE(Native("FILE", 1).mEnabled);

    ASSERT_TRUE(RunUntilAdded());
    EXPECT_EQ(Native("FILE", 1).mText, "Extra\tCtrl+Shift+N");
    EXPECT_TRUE(Native("FILE", 1).mEnabled);
    // The items after it moved down, natively too.
    EXPECT_EQ(Native("FILE", 2).mText, "Save\tCtrl+S");

    file->RemoveItem(extra);
    EXPECT_EQ(file->Native()->Count(), before);
    EXPECT_EQ(Native("FILE", 1).mText, "Save\tCtrl+S");
}

TEST_F(LMenuBarTest, TheMenuTracerFindsTheMenuOfAnItemOnItsChain)
{
    LMenuItem* eight = Menu("VOICES")->ItemAt(1);
    EXPECT_EQ(FindMenuOnChain(eight, ""), Menu("VOICES"));
    EXPECT_EQ(FindMenuOnChain(eight, "EDIT"), Menu("EDIT"));
    EXPECT_EQ(FindMenuOnChain(eight, "FILE"), nullptr);
    LMenuTracer tracer(nullptr);
    DispatchEvent(LEvent::Make(LMenuTracer_Trace, &tracer, eight->Next()));
    EXPECT_EQ(tracer.FoundBar(), mBar);
    // Nothing above the bar hears of it.
    EXPECT_TRUE(gLog.empty());

    i32 index = 0;
    LMenu* parent = nullptr;
    index = mBar->LocateMenu(Menu("VOICES"), &parent);
    EXPECT_EQ(parent, Menu("EDIT"));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(mBar->LocateMenu(Menu("EDIT"), &parent), 2);
    EXPECT_EQ(parent, nullptr);
}

TEST_F(LMenuBarTest, AMenuThatIsDestroyedLeavesItsBar)
{
    const u32 count = mBar->MenuCount();
    LMenu* file = Menu("FILE");
    delete file;
    EXPECT_EQ(mBar->MenuCount(), count - 1);
    EXPECT_EQ(mBar->FindMenu("FILE"), nullptr);
    for (u32 i = 0; i < mBar->NativeMenuCount(); ++i)
        EXPECT_NE(mBar->NativeMenuAt(i), file);
    // The refresh and the lookups still work.
    mBar->Refresh(&mPane);
    EXPECT_EQ(mBar->FindItemByCommand("LStdCmd_New"), nullptr);
}

}  // namespace
