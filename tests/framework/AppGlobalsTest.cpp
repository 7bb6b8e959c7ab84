// Start-up and shut-down of the global singletons: the order of construction and destruction
// against a recording of both (each step also checks which globals are set at that moment),
// the roll-back and the message when a resource file is missing or damaged, and what the
// application file information and the special folders hold.

#include "framework/LAppGlobals.h"

#include "foundation/FileOps.h"
#include "foundation/VolumeUrl.h"
#include "framework/AppDelegate.h"
#include "framework/LAppFileInfo.h"
#include "framework/LApplication.h"
#include "framework/LKeyboard.h"
#include "framework/LWindowMgr.h"
#include "framework/LMouse.h"
#include "framework/LResChain.h"
#include "framework/LResFiles.h"
#include "framework/LScrap.h"
#include "framework/LSpecialFolders.h"
#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef TAVRIX_TEST_VERSION
#error "TAVRIX_TEST_VERSION must name the project's version"
#endif

namespace {

// One entry for each step, made of its name and the number of globals set at that moment. It is a
// global because the observer is a plain function and the hooks capture nothing.
std::vector<std::string> gLog;
int gMidiClient = 0;  // stands for the MIDI client's global: 1 while it exists
// Shows whether the application hook was called at all, which a null gApplication after a
// roll-back could not tell.
bool gAppMade = false;

// How many of the globals, in the order of creation, are set; -1 when the set ones are not the
// first ones (a global set out of order or left behind).
int GlobalsSet()
{
    // The order here must be the order of creation. A singleton added in the middle needs its
    // place in this list, and the numbers expected after it in the tests move up by one.
    const bool set[] = {gAppFileInfo != nullptr, gSpecialFolders != nullptr, gMouse != nullptr,
                        gKeyboard != nullptr,    gWindowMgr != nullptr,      gSysResFile != nullptr,
                        gAppResFile != nullptr,  gResChain != nullptr,       gTimerWakeHook != nullptr,
                        gScrap != nullptr,       gMidiClient != 0,           gApplication != nullptr};
    int n = 0;
    while (n < int(std::size(set)) && set[n])
        ++n;
    // Anything set after the first gap breaks the order. With the first five set the result is 5;
    // if the seventh is set too while the sixth is null, it is -1.
    for (int i = n; i < int(std::size(set)); ++i) {
        if (set[i])
            return -1;
    }
    return n;
}

void Record(const std::string& what)
{
    gLog.push_back(what + " " + std::to_string(GlobalsSet()));
}

// "+LResFile 0 5" names "LResFile 0".
std::string StepName(const std::string& entry)
{
    // Searches for the last space because the name may hold one itself. In "+LResFile 0 5" that
    // space is at 11, so the 10 characters from position 1 are taken.
    return entry.substr(1, entry.rfind(' ') - 1);
}

// Called after a singleton is set and before it is cleared, so both entries carry the same number:
// "+LMouse 3" and later "-LMouse 3".
void Observe(const char* name, bool made)
{
    Record(std::string(made ? "+" : "-") + name);
}

class RecordedApp : public LApplication {
public:
    RecordedApp()
    {
        // Runs after the LApplication part is built but before gApplication is set, so the count
        // is still 11.
        Record("app()");
        // The main loop is there and registered with the delegate from the start.
        mRegistered = gAppDelegate && gAppDelegate->Main() == &MainLoop();
    }
    // The global is still set while the destructor's body runs, hence "~app() 12".
    ~RecordedApp() override { Record("~app()"); }
    bool mRegistered = false;
};

const LAppLayerHooks kHooks = [] {
    LAppLayerHooks hooks;
    hooks.mMakeMidiClient = [] {
        // Recorded before the client's global is set, so the entry says 10; the observer's
        // "+CMidiClient" that follows says 11.
        Record("midi()");
        gMidiClient = 1;
    };
    hooks.mDeleteMidiClient = [] {
        // Cleared before recording, so "~midi()" shows 10 and proves that LScrap and the
        // singletons before it are still there.
        gMidiClient = 0;
        Record("~midi()");
    };
    hooks.mMakeApplication = []() -> LApplication* {
        gAppMade = true;
        // The object is handed over to the globals: shutting them down deletes it, which "~app()"
        // in the log shows.
        return new RecordedApp;
    };
    return hooks;
}();

class AppGlobalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLog.clear();
        gAppMade = false;
        const char* dir = std::getenv("TAVRIX_RESOURCE_DIR");
        ASSERT_TRUE(dir && *dir) << "run through ctest";
        // Copied at once, because a later setenv may make the pointer from getenv invalid.
        mResourceDir = dir;
        SetAppGlobalsObserver(Observe);
    }
    void TearDown() override
    {
        // Also runs after tests that have already shut down or never got started, so
        // TermAppGlobals has to accept a state with nothing set.
        TermAppGlobals();
        SetAppGlobalsObserver(nullptr);
        // One test points the variable at scratch folders, so the real folder is put back for the
        // tests that follow.
        setenv("TAVRIX_RESOURCE_DIR", mResourceDir.c_str(), 1);
    }

    std::string mResourceDir;
    // The delegate must exist before the application is made, since the main loop registers with
    // it, and must outlive it. As a member it is destroyed only after TearDown has shut the
    // globals down.
    AppDelegate mDelegate{nullptr, kHooks};
};

TEST_F(AppGlobalsTest, SingletonsAreMadeInOrderAndDeletedInReverse)
{
    // Starts with a text so that the check below proves a successful start clears it.
    LStr message("unchanged");
    ASSERT_TRUE(InitAppGlobals(kHooks, message)) << message.CStr();
    EXPECT_TRUE(message.IsEmpty());
    // The number after each name is the count at that step. "LResFile 0" is gSysResFile and
    // "LResFile 1" is gAppResFile, in the places 6 and 7 of GlobalsSet. The lines "midi()" and
    // "app()" come from the hooks, just before the observer reports the same singleton.
    const std::vector<std::string> made = {
        "+LAppFileInfo 1", "+LSpecialFolders 2", "+LMouse 3",       "+LKeyboard 4",
        "+LWindowMgr 5",   "+LResFile 0 6",      "+LResFile 1 7",   "+LResChain 8",
        "+LTimerWakeHook 9", "+LScrap 10",       "midi() 10",       "+CMidiClient 11", "app() 11",
        "+LApplication 12",
    };
    EXPECT_EQ(gLog, made);
    EXPECT_TRUE(static_cast<RecordedApp*>(gApplication)->mRegistered);

    // The chain asks the application's file first; it is the current file, as after a launch.
    EXPECT_EQ(gResChain->Count(), 2u);
    EXPECT_EQ(CurrentResFile(), kAppResFile);
    EXPECT_TRUE(IsResFileOpen(kSystemResFile));
    EXPECT_TRUE(IsResFileOpen(kAppResFile));

    // Emptied so that the second list holds the shut-down alone.
    gLog.clear();
    TermAppGlobals();
    const std::vector<std::string> deleted = {
        "-LApplication 12", "~app() 12",       "-CMidiClient 11", "~midi() 10",
        "-LScrap 10",       "-LTimerWakeHook 9", "-LResChain 8",  "-LResFile 1 7",
        "-LResFile 0 6",    "-LWindowMgr 5",    "-LKeyboard 4",    "-LMouse 3",
        "-LSpecialFolders 2", "-LAppFileInfo 1",
    };
    EXPECT_EQ(gLog, deleted);
    EXPECT_EQ(GlobalsSet(), 0);
    EXPECT_FALSE(IsResFileOpen(kSystemResFile));
    EXPECT_FALSE(IsResFileOpen(kAppResFile));
    // The main loop went with the application, and the delegate must not keep a pointer to it.
    EXPECT_EQ(mDelegate.Main(), nullptr);
}

TEST_F(AppGlobalsTest, AMissingOrDamagedResourceFileStopsStartUpAndUndoesIt)
{
    struct Case {
        const char* mWhat;
        bool mFrameworkFile;     // a good framework file in the folder
        const char* mAppFile;    // the bytes of the application's file; null: none
        // The "@" marks where the folder's path goes, as it is known only when the test runs.
        std::string mSentence;   // after the folder's path
        // The framework file is opened after the first five singletons, so its loss leaves 5 to
        // undo. When only the application's file fails, the framework file's LResFile is the
        // sixth.
        int mMadeBefore;         // the singletons made before the failure
    };
    const Case cases[] = {
        {"both missing", false, nullptr,
         "TavrixSet cannot start: its resource file tavrixset-framework.tvres is missing "
         "(looked for @/tavrixset-framework.tvres).",
         5},
        {"the application's missing", true, nullptr,
         "TavrixSet cannot start: its resource file tavrixset.tvres is missing (looked for "
         "@/tavrixset.tvres).",
         6},
        {"the application's damaged", true, "TVXR but not really",
         "TavrixSet cannot start: its resource file tavrixset.tvres is damaged "
         "(@/tavrixset.tvres).",
         6},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        ASSERT_TRUE(dir.IsValid());
        const std::string folder = std::filesystem::path(dir.File("x")).parent_path().string();
        if (c.mFrameworkFile) {
            // Copies the real file, so that the start gets past it and fails at the application's
            // file.
            std::filesystem::copy_file(mResourceDir + "/" + kFrameworkResFileName,
                                       dir.File(kFrameworkResFileName));
        }
        if (c.mAppFile) {
            const std::string bytes = c.mAppFile;
            ScratchDir::Put(dir.File(kAppResFileName),
                            std::vector<unsigned char>(bytes.begin(), bytes.end()));
        }
        setenv("TAVRIX_RESOURCE_DIR", folder.c_str(), 1);
        gLog.clear();
        LStr message;
        EXPECT_FALSE(InitAppGlobals(kHooks, message)) << c.mWhat;
        std::string expected = c.mSentence;
        expected.replace(expected.find('@'), 1, folder);
        EXPECT_EQ(std::string(message.CStr()), expected) << c.mWhat;
        EXPECT_EQ(GlobalsSet(), 0) << c.mWhat;
        // The roll-back happens before the hook for the application is reached.
        EXPECT_FALSE(gAppMade) << c.mWhat;
        EXPECT_FALSE(IsResFileOpen(kSystemResFile)) << c.mWhat;
        EXPECT_FALSE(IsResFileOpen(kAppResFile)) << c.mWhat;
        // Each made singleton was deleted again, the last made first.
        ASSERT_EQ(gLog.size(), size_t(2 * c.mMadeBefore)) << c.mWhat;
        // The log must be its own mirror image. With 5 singletons the entries 0 to 4 are made and
        // 5 to 9 deleted, so "+LMouse 3" at 2 pairs with the entry at 2 * 5 - 1 - 2 = 7. The size
        // check above keeps these indexes in range.
        for (int i = 0; i < c.mMadeBefore; ++i) {
            const std::string& made = gLog[size_t(i)];
            const std::string& deleted = gLog[size_t(2 * c.mMadeBefore - 1 - i)];
            EXPECT_EQ(made[0], '+') << c.mWhat;
            EXPECT_EQ(deleted, "-" + StepName(made) + " " + std::to_string(i + 1)) << c.mWhat;
        }
    }
}

TEST_F(AppGlobalsTest, AStartWhileRunningIsRefusedAndChangesNothing)
{
    LStr message;
    ASSERT_TRUE(InitAppGlobals(kHooks, message));
    LApplication* app = gApplication;
    // The refusal must come before anything is made or undone: the same application is still there
    // and all 12 globals stay set.
    EXPECT_FALSE(InitAppGlobals(kHooks, message));
    EXPECT_FALSE(message.IsEmpty());
    EXPECT_EQ(gApplication, app);
    EXPECT_EQ(GlobalsSet(), 12);
}

TEST_F(AppGlobalsTest, TheApplicationFileIsTheExecutableAndItsFolderTheBundle)
{
    LAppFileInfo info;
    // On Linux /proc/self/exe is a link to the running program; canonical() follows it to the real
    // path.
    const LStr exe = PosixPathToVolumeUrl(
        std::filesystem::canonical("/proc/self/exe").string().c_str());
    EXPECT_STREQ(info.AppFile().CStr(), exe.CStr());
    const LStr folder = PosixPathToVolumeUrl(
        std::filesystem::canonical("/proc/self/exe").parent_path().string().c_str());
    EXPECT_STREQ(info.BundleLocation().CStr(), folder.CStr());
    EXPECT_EQ(info.Creator(), FourCC("????"));
    EXPECT_EQ(info.ResFile(), kAppResFile);
    EXPECT_GE(info.ResFileNode(), 0);  // the file of TAVRIX_RESOURCE_DIR was found

    LBundleVersion version;
    // The version is looked up by the bundle's folder and must match the one the build passes in.
    GetBundleVersion(version, info.BundleLocation().CStr());
    EXPECT_STREQ(GetBundleVersionText(version).CStr(), TAVRIX_TEST_VERSION);
}

TEST_F(AppGlobalsTest, SpecialFoldersTakeTheBaseWhereAFolderIsMissing)
{
    ScratchDir home;
    ASSERT_TRUE(home.IsValid());
    const std::string homePath = std::filesystem::path(home.File("x")).parent_path().string();
    // Desktop is the only folder made, so the other folders of the home have to fall back.
    std::filesystem::create_directory(home.File("Desktop"));
    const char* savedHome = std::getenv("HOME");
    // Copied before setenv changes the environment, which may make the pointers from getenv
    // invalid.
    const std::string oldHome = savedHome ? savedHome : "";
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const std::string oldData = savedData ? savedData : "";
    setenv("HOME", homePath.c_str(), 1);
    unsetenv("XDG_DATA_HOME");  // ~/.local/share, which the scratch home lacks

    const char* base = "file:///Root/base";
    LSpecialFolders folders(base);
    struct Case {
        u32 mSlot;
        LStr mExpected;
    };
    // The fallbacks differ: a missing documents folder gives the home folder, while application
    // support and the trash give the base. kSlotCount lies past the last slot and gives an empty
    // text.
    const Case cases[] = {
        {LSpecialFolders::kDesktop, PosixPathToVolumeUrl((homePath + "/Desktop").c_str())},
        {LSpecialFolders::kTemporary, UserTempFolderUrl()},
        {LSpecialFolders::kSystem, PosixPathToVolumeUrl("/")},
        {LSpecialFolders::kApplications, PosixPathToVolumeUrl("/usr/bin")},
        {LSpecialFolders::kHome, PosixPathToVolumeUrl(homePath.c_str())},
        {LSpecialFolders::kDocuments, PosixPathToVolumeUrl(homePath.c_str())},
        {LSpecialFolders::kAppSupport, LStr(base)},
        {LSpecialFolders::kTrash, LStr(base)},
        {LSpecialFolders::kSlotCount, LStr()},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(folders.Folder(c.mSlot).CStr(), c.mExpected.CStr()) << c.mSlot;
    EXPECT_STREQ(folders.SystemVolumeName().CStr(), "Root");

    // Without a base, the temporary folder stands in.
    LSpecialFolders noBase(nullptr);
    EXPECT_STREQ(noBase.Folder(LSpecialFolders::kTrash).CStr(), UserTempFolderUrl().CStr());

    setenv("HOME", oldHome.c_str(), 1);
    // An empty XDG_DATA_HOME means the same as an unset one, so it is only put back if it held a
    // text.
    if (!oldData.empty())
        setenv("XDG_DATA_HOME", oldData.c_str(), 1);
}

}  // namespace
