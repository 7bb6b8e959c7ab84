// The preference record tree through the preference store: what is saved at quit is what the
// next start reads, the holder is published, and the store's name is used once.

#include "document/CPrefRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/PrefValues.h"
#include "document/RecordClasses.h"
#include "framework/documents/DocList.h"
#include "framework/documents/PrefsRecordStore.h"
#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Each test loads a preference record tree into a CRecordRoot through an LPrefsRecordBinding, with
// XDG_CONFIG_HOME pointing into a scratch directory of its own. SetUp registers the record classes
// and redirects the variable before any load, so the user's real preferences are neither read nor
// written. TearDown puts the variable back for the rest of the process.
class PrefsRecordStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentRecordClasses();
        mDir = std::filesystem::path(mScratch.File("x")).parent_path();
        if (const char* value = std::getenv("XDG_CONFIG_HOME"))
            mSaved = value;
        setenv("XDG_CONFIG_HOME", (mDir / "config").c_str(), 1);
    }
    void TearDown() override
    {
        // An empty mSaved means the variable was unset or empty, which the XDG convention treats
        // alike, so unsetting it covers both.
        if (mSaved.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", mSaved.c_str(), 1);
    }

    ScratchDir mScratch;
    std::filesystem::path mDir;
    std::string mSaved;
};

TEST_F(PrefsRecordStoreTest, WhatIsSavedAtQuitIsReadAtTheNextStart)
{
    {
        // The block ends this holder and binding before the second load, so what is read later can
        // only come from the file.
        CRecordRoot holder(NewPrefRecord());
        LPrefsRecordBinding binding;
        LoadPrefsRecord(binding, &holder, LStr(), nullptr);
        SetLastFolder(holder.Root(), LStr("file:///Root/home/ann/Set%201.txs"));
        SetDocRefOpen(FindOrAddDocRef(holder.Root(), LStr("file:///Root/a.txs")), true);
        // Added without being marked open, to check below that the two open states are stored
        // separately.
        FindOrAddDocRef(holder.Root(), LStr("file:///Root/b.txs"));
        EXPECT_TRUE(SavePrefsRecord(binding));
        EXPECT_STREQ(binding.mStoreName.CStr(), "");
    }
    EXPECT_TRUE(std::filesystem::exists(mDir / "config" / "TavrixSet" / "prefs.json"));

    CRecordRoot holder(NewPrefRecord());
    CRecordRoot* published = nullptr;
    LPrefsRecordBinding binding;
    // This load passes a place for the published holder; the first one passed null, so publishing
    // is optional.
    LoadPrefsRecord(binding, &holder, LStr(), &published);
    EXPECT_EQ(published, &holder);
    EXPECT_EQ(binding.mHolder, &holder);
    CRecord* prefs = holder.Root();
    EXPECT_STREQ(GetLastFolder(prefs).CStr(), "file:///Root/home/ann/Set%201.txs");
    // Asserted because DocRefAt is indexed next; the references must also come back in the order
    // they were added.
    ASSERT_EQ(DocRefCount(prefs), 2u);
    EXPECT_STREQ(GetDocRefPathString(DocRefAt(prefs, 0)).CStr(), "file:///Root/a.txs");
    EXPECT_TRUE(GetDocRefOpen(DocRefAt(prefs, 0)));
    EXPECT_STREQ(GetDocRefPathString(DocRefAt(prefs, 1)).CStr(), "file:///Root/b.txs");
    EXPECT_FALSE(GetDocRefOpen(DocRefAt(prefs, 1)));
}

TEST_F(PrefsRecordStoreTest, AStartWithoutStoredPreferencesGivesTheDefaults)
{
    CRecordRoot holder(NewPrefRecord());
    // Put in before the load to show that loading replaces what the holder has instead of merging:
    // the count goes from 1 to 0.
    FindOrAddDocRef(holder.Root(), LStr("file:///Root/stale.txs"));
    LPrefsRecordBinding binding;
    LoadPrefsRecord(binding, &holder, LStr(), nullptr);
    EXPECT_EQ(DocRefCount(holder.Root()), 0u);
    EXPECT_STREQ(GetLastFolder(holder.Root()).CStr(), "");
}

} // namespace
