// The application's preference records through the preference store's file: the stored form
// against a reviewed golden file, reading it back, and a damaged file, in a scratch config
// folder.

#include "PrefTestSupport.h"

#include "document/CPrefRecords.h"
#include "document/ParamTable.h"
#include "document/Params.h"
#include "document/PrefBinding.h"
#include "document/PrefValues.h"
#include "document/Programs.h"
#include "foundation/LAppPrefs.h"
#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace chunktest;
using namespace preftest;

namespace {

// Runs whole preference records through LAppPrefs and its JSON file, in a scratch folder that
// XDG_CONFIG_HOME points to for the length of a test. UserPreferences builds the sample tree; the
// tests save it with SaveRecordToPrefs, load it with LoadRecordFromPrefs into another record, and
// compare the two as NamedDump text. SetUp must redirect the variable before a store is opened,
// and TearDown puts the environment back. Stores live in inner blocks, so one is gone before the
// next opens the same file.
class PrefStoreRoundTripTest : public ChunkFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.IsValid());
        // File gives a path inside the scratch folder, so the parent of a made-up name is the
        // folder itself.
        mDir = fs::path(mScratch.File("x")).parent_path().string();
        if (const char* value = std::getenv("XDG_CONFIG_HOME"))
            mSaved = value;
        // Kept apart from the text because a variable set to an empty string must be restored as
        // empty, not removed.
        mHadSaved = std::getenv("XDG_CONFIG_HOME") != nullptr;
        // The old value has to be copied before this call, since setenv may invalidate the pointer
        // getenv returned.
        setenv("XDG_CONFIG_HOME", (mDir + "/config").c_str(), 1);
        mFolder = mDir + "/config/TavrixSet";
        mPath = mFolder + "/prefs.json";
    }
    void TearDown() override
    {
        if (mHadSaved)
            setenv("XDG_CONFIG_HOME", mSaved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // Without TAVRIX_SOURCE_DIR the path is relative to the working directory, so the test must
    // then run from the source root.
    static std::string GoldenPath()
    {
        const char* source = std::getenv("TAVRIX_SOURCE_DIR");
        return std::string(source ? source : ".") + "/tests/document/data/prefs-records.json";
    }
    // Built from the byte range, not a C string, so a zero byte in the file would not cut the
    // comparison short.
    static std::string Contents(const std::string& path)
    {
        std::vector<unsigned char> bytes = ScratchDir::Get(path);
        return std::string(bytes.begin(), bytes.end());
    }

    ScratchDir mScratch;
    std::string mDir, mFolder, mPath, mSaved;
    bool mHadSaved = false;
};

// The record comes back as a bare pointer with no RecordPtr around it; callers here pass it
// straight to Append. An empty window vector stands for a document without a stored rectangle.
CRecord* DocRef(u8 open, const char* path, std::vector<i32> window)
{
    CRecord* ref = New(kFamilyYTXS, kKindPRDC);
    SetU8Field(ref, nullptr, kPrefDocOpen, open, false);
    SetText(ref, kPrefDocPath, path);
    SetI32s(ref, kPrefDocWindow, window);
    return ref;
}

// The preferences of a user with three known documents: the Open panel's folder, view
// settings with a nested font choice, two menu keys, per-document named values and panel
// values, and the chosen MIDI source.
RecordPtr UserPreferences()
{
    RecordPtr pref(NewPrefRecord());
    SetText(pref.get(), kPrefOpenFolder, "file:///Root/home/ann/Sets/");

    CRecord* view = GetSubRecord(pref.get(), kPrefView);
    SetParam(view, nullptr, "theme", LStr("dark"));
    CRecord* fonts = GetOrAddParamRec(view, nullptr, "fonts");
    CRecord* list = GetOrAddParamRec(fonts, nullptr, "list");
    SetParam(list, nullptr, "fam", LStr("DejaVu Sans"));
    SetParamFloat(list, nullptr, "pts", 1, 11.5);

    CRecord* keys = GetSubRecord(pref.get(), kPrefMenuKeys);
    // Columns and rows are appended before cells are set. In the calls below the first index picks
    // the command (0) or its key (1), the second the menu entry, so entry 1 pairs cWriteDev with
    // Ctrl+Alt+W.
    ParamTableAppendCol(keys, nullptr);
    ParamTableAppendCol(keys, nullptr);
    ParamTableAppendRow(keys, nullptr);
    ParamTableAppendRow(keys, nullptr);
    ParamTableSet(keys, nullptr, 0, 0, "cmd", LStr("LStdCmd_Save"));
    ParamTableSet(keys, nullptr, 1, 0, "key", LStr("Ctrl+S"));
    ParamTableSet(keys, nullptr, 0, 1, "cmd", LStr("cWriteDev"));
    ParamTableSet(keys, nullptr, 1, 1, "key", LStr("Ctrl+Alt+W"));

    // The three documents differ on purpose: this one is open and has named values and panel
    // values, the second is closed with no window, the third has a negative coordinate and an
    // escaped space in its path.
    CRecord* bass = DocRef(1, "file:///Root/home/ann/Sets/Bass%20line.txs", {10, 20, 300, 400});
    CRecord* bassMisc = GetSubRecord(bass, kPrefDocMisc);
    SetParam(bassMisc, nullptr, "devser", LStr("TX-0042"));
    WriteRectPref(bassMisc, "prtwnd", CPrefRect{40, 60, 520, 400});
    SetPhctInt(bass, 7, 42);
    SetPhctFloat(bass, 9, 0.75f);
    Append(pref.get(), kPrefDocuments, bass);
    Append(pref.get(), kPrefDocuments, DocRef(0, "file:///Root/home/ann/Sets/Lead.txs", {}));
    Append(pref.get(), kPrefDocuments,
           DocRef(1, "file:///Stick/Live%20set.txs", {-5, 0, 800, 600}));

    SetParam(GetSubRecord(pref.get(), kPrefMisc), nullptr, kPrefMidiIn, LStr("USB Keys Port 1"));
    return pref;
}

TEST_F(PrefStoreRoundTripTest, PreferencesAreStoredAsTheGoldenFileAndReadBackEqual)
{
    RecordPtr pref = UserPreferences();
    {
        LAppPrefs store("", kPrefsWritable);
        SaveRecordToPrefs(store.Root(), pref.get());
        // Closed explicitly so that a failed write is reported here and not as a mismatch with the
        // golden file.
        ASSERT_TRUE(store.Close());
    }
    const std::string golden = Contents(GoldenPath());
    // An empty golden text would equal an empty stored file, so a missing file has to stop the
    // test before the comparison.
    ASSERT_FALSE(golden.empty()) << "missing " << GoldenPath();
    EXPECT_EQ(Contents(mPath), golden);

    RecordPtr read(NewPrefRecord());
    {
        LAppPrefs store("", kPrefsReadOnly);
        LoadRecordFromPrefs(store.Root(), read.get());
    }
    // The dump skips unnamed fields, which the store does not keep; comparing whole records could
    // differ there without any loss.
    EXPECT_EQ(NamedDump(read.get()), NamedDump(pref.get()));
    ASSERT_EQ(GetListCount(read.get(), kPrefDocuments), 3u);
    const CRecord* bass = GetListItem(read.get(), kPrefDocuments, 0);
    // These checks go through the typed getters, so a value must be usable after loading and not
    // merely look the same in the dump.
    EXPECT_EQ(GetPhctInt(bass, 7), 42u);
    EXPECT_EQ(GetPhctFloat(bass, 9), 0.75f);
    EXPECT_EQ(ReadRectPref(GetSubRecord(bass, kPrefDocMisc), "prtwnd"),
              (CPrefRect{40, 60, 520, 400}));
    u32 cols = 0, rows = 0;
    ParamTableSize(GetSubRecord(read.get(), kPrefMenuKeys), &cols, &rows);
    EXPECT_EQ(cols, 2u);
    EXPECT_EQ(rows, 2u);

    // The golden file itself, read by a fresh start, gives the same records.
    fs::remove_all(mFolder);
    // copy_file neither creates folders nor overwrites by default, hence the removal above and the
    // new folder here.
    fs::create_directories(mFolder);
    fs::copy_file(GoldenPath(), mPath);
    RecordPtr again(NewPrefRecord());
    {
        LAppPrefs store("", kPrefsReadOnly);
        LoadRecordFromPrefs(store.Root(), again.get());
    }
    EXPECT_EQ(NamedDump(again.get()), NamedDump(pref.get()));
}

TEST_F(PrefStoreRoundTripTest, SavingOverAnEarlierTreeDropsDocumentsNoLongerListed)
{
    RecordPtr pref = UserPreferences();
    {
        LAppPrefs store("", kPrefsWritable);
        SaveRecordToPrefs(store.Root(), pref.get());
        ASSERT_TRUE(store.Close());
    }
    // Deleted from the back: removing index 1 first would move the third document to index 1 and
    // leave nothing at index 2.
    DeleteListRecord(pref.get(), nullptr, kPrefDocuments, 2);
    DeleteListRecord(pref.get(), nullptr, kPrefDocuments, 1);
    {
        LAppPrefs store("", kPrefsWritable); // works on a copy of the stored tree
        SaveRecordToPrefs(store.Root(), pref.get());
        ASSERT_TRUE(store.Close());
    }
    RecordPtr read(NewPrefRecord());
    {
        LAppPrefs store("", kPrefsReadOnly);
        LoadRecordFromPrefs(store.Root(), read.get());
    }
    // The first save left three documents in the file, so a count of 1 shows that the second save
    // removed the stale two instead of merging with them.
    EXPECT_EQ(GetListCount(read.get(), kPrefDocuments), 1u);
    EXPECT_EQ(NamedDump(read.get()), NamedDump(pref.get()));
}

TEST_F(PrefStoreRoundTripTest, ADamagedFileIsSetAsideAndTheDefaultsAreUsed)
{
    // No store has run yet in this test, so the folder must be made by hand.
    fs::create_directories(mFolder);
    // Cut off inside a string value, with both braces still open, so it cannot parse as JSON.
    const std::string damaged = "{\"prefs\": {\"Dlst\": \"file:///Ro";
    ScratchDir::Put(mPath, std::vector<unsigned char>(damaged.begin(), damaged.end()));

    // Starting from filled records makes the reset visible; a fresh record would equal the
    // defaults even if the load did nothing.
    RecordPtr pref = UserPreferences(); // what the records held before the load
    testing::internal::CaptureStderr();
    {
        LAppPrefs store("", kPrefsReadOnly);
        LoadRecordFromPrefs(store.Root(), pref.get());
    }
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(mPath), std::string::npos) << report;
    RecordPtr defaults(NewPrefRecord());
    EXPECT_EQ(NamedDump(pref.get()), NamedDump(defaults.get()));

    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(mFolder))
        names.push_back(item.path().filename().string());
    // One entry means the damaged file was renamed, not copied, and that the read-only store wrote
    // no replacement. It also guards the names[0] uses below.
    ASSERT_EQ(names.size(), 1u);
    // rfind with position 0 matches at the start only, making this a prefix test; the rest of the
    // name is left open.
    EXPECT_EQ(names[0].rfind("prefs.json.damaged-", 0), 0u) << names[0];
    EXPECT_EQ(Contents(mFolder + "/" + names[0]), damaged);

    // The quit after such a start stores the records afresh.
    {
        // The records hold the defaults by now, so this save writes those and needs no earlier
        // prefs.json to work from.
        LAppPrefs store("", kPrefsWritable);
        SaveRecordToPrefs(store.Root(), pref.get());
        EXPECT_TRUE(store.Close());
    }
    // Filled again before loading, so the three documents and the other values have to be cleared
    // by the load itself.
    RecordPtr read = UserPreferences();
    {
        LAppPrefs store("", kPrefsReadOnly);
        LoadRecordFromPrefs(store.Root(), read.get());
    }
    EXPECT_EQ(NamedDump(read.get()), NamedDump(defaults.get()));
}

} // namespace
