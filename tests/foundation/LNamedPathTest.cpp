/*
 * A named file path is resolved against a temporary home folder, with its value kept either in a
 * string or by an owner reached through a callback. An empty value is replaced by a default in the
 * Documents folder and handed back for storing, while a value that is present is taken unchanged.
 * Because the lookup depends on environment variables, the fixture redirects them before a test
 * and restores them afterwards.
 */
#include "foundation/LNamedPath.h"

#include "foundation/VolumeUrl.h"
#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Str(const LStr& s)
{
    return std::string(s.CStr(), s.Length());
}

// A home folder of its own with a Documents folder, and no user-dirs.dirs.
class LNamedPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.IsValid());
        // Only the parent folder is made canonical, so the file x need not exist. Resolving
        // symbolic links keeps the expected URL comparable with the one computed from HOME.
        mHome = fs::canonical(fs::path(mScratch.File("x")).parent_path()).string();
        fs::create_directory(mHome + "/Documents");
        // The old values must be saved before setenv replaces them, since the environment is
        // shared by the whole process.
        Save("HOME", mOldHome, mHadHome);
        Save("XDG_CONFIG_HOME", mOldConfig, mHadConfig);
        setenv("HOME", mHome.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        mDefault = Str(PosixPathToVolumeUrl((mHome + "/Documents/Patches.txs").c_str()));
    }
    void TearDown() override
    {
        Restore("HOME", mOldHome, mHadHome);
        Restore("XDG_CONFIG_HOME", mOldConfig, mHadConfig);
    }

    static void Save(const char* name, std::string& value, bool& had)
    {
        // The flag separates an unset variable from an empty one, so that Restore can unset it
        // again.
        const char* v = std::getenv(name);
        had = v != nullptr;
        value = v ? v : "";
    }
    static void Restore(const char* name, const std::string& value, bool had)
    {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }

    ScratchDir mScratch;
    std::string mHome;
    std::string mDefault;
    std::string mOldHome, mOldConfig;
    bool mHadHome = false, mHadConfig = false;
};

struct Owner {
    LStr mStored;
    int mAsked = 0;
    int mGiven = 0;
};

void OwnerProc(void* context, u32 mode, LStr& value)
{
    Owner* owner = static_cast<Owner*>(context);
    // Mode 0 asks for the stored value; other modes hand a value over to be stored. The counters
    // tell the two directions apart.
    if (mode == 0) {
        ++owner->mAsked;
        value = owner->mStored;
    } else {
        ++owner->mGiven;
        owner->mStored = value;
    }
}

} // namespace

TEST_F(LNamedPathTest, AnEmptyValueFallsBackToTheDocumentsFolderAndIsStored)
{
    LStr stored;
    LNamedPath path("Patches.txs", &stored);
    EXPECT_EQ(Str(path.Get()), mDefault);
    EXPECT_EQ(Str(stored), mDefault);
}

TEST_F(LNamedPathTest, AStoredFileIsUsedAsItIs)
{
    LStr stored("file:///Root/elsewhere/Mine.txs");
    LNamedPath path("Patches.txs", &stored);
    EXPECT_EQ(Str(path.Get()), "file:///Root/elsewhere/Mine.txs");
    EXPECT_EQ(Str(stored), "file:///Root/elsewhere/Mine.txs");
}

TEST_F(LNamedPathTest, TheOwnerIsAskedOnceThenTheValueIsCached)
{
    Owner owner;
    LNamedPath path("Patches.txs", &owner, &OwnerProc);
    EXPECT_EQ(Str(path.Get()), mDefault);
    EXPECT_EQ(Str(path.Get()), mDefault);
    EXPECT_EQ(owner.mAsked, 1);
    // The first Get received an empty string and gave the default back once. The second used the
    // cache and did not call the owner.
    EXPECT_EQ(owner.mGiven, 1);

    // Compute asks again and takes the owner's new value.
    owner.mStored = LStr("file:///Root/x/Other.txs");
    EXPECT_EQ(Str(path.Compute()), "file:///Root/x/Other.txs");
    EXPECT_EQ(Str(path.Get()), "file:///Root/x/Other.txs");
    // The owner's value was not empty, so nothing was handed back and the count stays at 1.
    EXPECT_EQ(owner.mGiven, 1);
}
