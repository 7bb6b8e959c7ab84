// Opening compiled resource files, refusing damaged ones, looking resources up by number and
// by name, and finding the files where the program looks for them.

#include "framework/LResFiles.h"

#include "foundation/LStr.h"
#include "platform/PlatformResFileFormat.h"
#include "platform/PlatformResourcePath.h"
#include "tests/foundation/ScratchDir.h"
#include "tests/framework/ResTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds resource files in memory, opens them under a file number and looks up resources in
// whichever file is current. The damage tests start from one sound sample, change bytes or table
// fields, and expect the open to be refused. The last group works with files on disk and redirects
// the search through an environment variable, which its fixture saves and restores. Lookups depend
// on the selected file, a state shared by the whole program, so the order of open, select and
// close calls matters.
const u32 kCst = FourCC("CST#");
const u32 kTxt = FourCC("TTXT");

// Gives a null handle a text of its own, so a failed lookup differs from an empty resource.
std::string Bytes(const LResHandle& h)
{
    return h ? std::string(reinterpret_cast<const char*>(h.Data()), h.Size()) : "<null>";
}

// Offsets of the format (docs/resources.md).
constexpr size_t kHeader = 20;
// Within an entry the tests change the number at +4, the name's offset and length at +8 and +12,
// and the data's offset and size at +16 and +20.
constexpr size_t kEntry = 24;

// Writes the high byte first, as the format stores its numbers: 0x00020000 becomes 00 02 00 00.
// The four bytes must already exist.
void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    file[at] = uint8_t(value >> 24);
    file[at + 1] = uint8_t(value >> 16);
    file[at + 2] = uint8_t(value >> 8);
    file[at + 3] = uint8_t(value);
}

// The casts come before the shifts because a uint8_t would be promoted to a signed int, and a byte
// of 0x80 or more shifted by 24 would reach its sign bit.
uint32_t Get32(const std::vector<uint8_t>& file, size_t at)
{
    return (uint32_t(file[at]) << 24) | (uint32_t(file[at + 1]) << 16) |
           (uint32_t(file[at + 2]) << 8) | uint32_t(file[at + 3]);
}

// The sum covers byte 16 to the end and is stored at 12, so it does not include itself. The fields
// before it are not covered either; a change there has to be caught by a check of its own.
void FixChecksum(std::vector<uint8_t>& file)
{
    Put32(file, 12, ResFileChecksum(file.data() + 16, file.size() - 16));
}

i32 OpenVector(const std::vector<uint8_t>& file, i32 refNum = kSystemResFile)
{
    return OpenResFileBytes(file.data(), u32(file.size()), refNum);
}

// Three resources: index order 'CST#' 1 "B", 'CST#' 2 "A", 'TTXT' 1 "A" (300 bytes);
// name order: entry 1, entry 0, entry 2.
std::vector<uint8_t> SampleFile()
{
    // Given out of index order on purpose, so the tests rely on MakeResFile to sort the entries.
    return MakeResFile({{"TTXT", 1, "A", std::string(300, 't')},
                        {"CST#", 2, "A", "second"},
                        {"CST#", 1, "B", "first"}});
}

using LResFilesTest = ResFileFixture;

TEST_F(LResFilesTest, NameAndNumberLookupsAreIndependent)
{
    ASSERT_EQ(OpenVector(SampleFile()), kResFileOk);
    struct Case {
        u32 mType;
        u32 mNumber;
        const char* mName;
        std::string mExpected;
    };
    // A null name asks by number, while an empty string is a name that no entry has. "AB" shares
    // its first letter with "A" and "B" exists under the other type, so a lookup that compares
    // only part of the key would show.
    const Case cases[] = {
        {kCst, 1, nullptr, "first"},
        {kCst, 2, nullptr, "second"},
        {kCst, 2, "B", "first"},  // with a name given, the number is ignored
        {kCst, 1, "A", "second"},
        {kCst, 7, "A", "second"},
        {kTxt, 1, "A", std::string(300, 't')},
        {kTxt, 2, nullptr, "<null>"},
        {kCst, 1, "a", "<null>"}, // names compare exactly
        {kCst, 1, "AB", "<null>"},
        {kCst, 1, "", "<null>"},
        {FourCC("TMNU"), 1, nullptr, "<null>"},
        // Before the first and after the last entry of the index and of the name order.
        {FourCC("AAAA"), 1, nullptr, "<null>"},
        {FourCC("AAAA"), 1, "A", "<null>"},
        {kCst, 0, nullptr, "<null>"},
        {kTxt, 3, nullptr, "<null>"},
        {kTxt, 1, "B", "<null>"},
        {FourCC("ZZZZ"), 1, "A", "<null>"},
    };
    for (const Case& c : cases) {
        // A value no resource here has, so a lookup that leaves the size unwritten is noticed, on
        // a miss as well.
        u32 size = 12345;
        LResHandle h = GetResourceHandle(c.mType, LResId(c.mNumber, c.mName), &size);
        EXPECT_EQ(Bytes(h), c.mExpected) << c.mNumber << " " << (c.mName ? c.mName : "(none)");
        EXPECT_EQ(size, h.Size());
    }
}

TEST_F(LResFilesTest, OnlyTheCurrentFileIsSearched)
{
    ASSERT_EQ(OpenTestResFile(kSystemResFile, {{"CST#", 1, "SYS", "s"}}), kResFileOk);
    ASSERT_EQ(OpenTestResFile(kAppResFile, {{"CST#", 1, "APP", "a"}}), kResFileOk);
    EXPECT_EQ(CurrentResFile(), kAppResFile);
    // There is no falling back to the other open file at this level; that is the work of the
    // resource chain.
    EXPECT_EQ(Bytes(GetResourceHandle(kCst, LResId("SYS"))), "<null>");
    EXPECT_EQ(Bytes(GetResourceHandle(kCst, LResId("APP"))), "a");
    SelectResFile(kSystemResFile);
    EXPECT_EQ(Bytes(GetResourceHandle(kCst, LResId("SYS"))), "s");
    SelectResFile(5); // not open
    EXPECT_EQ(Bytes(GetResourceHandle(kCst, LResId(1))), "<null>");
    CloseResFile(kSystemResFile);
    // Selecting a number whose file has been closed does not bring the file back.
    SelectResFile(kSystemResFile);
    EXPECT_EQ(Bytes(GetResourceHandle(kCst, LResId(1))), "<null>");
}

TEST_F(LResFilesTest, AHandleStaysValidAfterItsFileIsClosed)
{
    ASSERT_EQ(OpenTestResFile(kSystemResFile, {{"TRAW", 1, "DATA", std::string(64, 'd')}}),
              kResFileOk);
    LResHandle h = GetResourceHandle(FourCC("TRAW"), LResId("DATA"));
    CloseResFile(kSystemResFile);
    EXPECT_EQ(CurrentResFile(), kNoResFile);
    EXPECT_FALSE(IsResFileOpen(kSystemResFile));
    EXPECT_EQ(Bytes(h), std::string(64, 'd'));
    LHandleLocker lock(&h);
    EXPECT_EQ(lock.Size(), 64u);
    // A locker on no handle gives a null pointer and size 0, so it can be queried without a test.
    LHandleLocker none(nullptr);
    EXPECT_EQ(none.Data(), nullptr);
    EXPECT_EQ(none.Size(), 0u);
}

TEST_F(LResFilesTest, AFailedOpenKeepsTheFileOpenBefore)
{
    ASSERT_EQ(OpenTestResFile(kAppResFile, {{"CST#", 1, "APP", "a"}}), kResFileOk);
    const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'};
    EXPECT_EQ(OpenResFileBytes(junk, sizeof junk, kAppResFile), kResFileDamaged);
    // The same bytes now give kResFileFailed and not kResFileDamaged: the result tells a number
    // out of range from bad contents. Both -1 and kMaxResFiles lie just outside the range.
    EXPECT_EQ(OpenResFileBytes(junk, sizeof junk, -1), kResFileFailed);
    EXPECT_EQ(OpenResFileBytes(junk, sizeof junk, kMaxResFiles), kResFileFailed);
    SelectResFile(kAppResFile);
    EXPECT_EQ(Bytes(GetResourceHandle(kCst, LResId("APP"))), "a");
}

TEST_F(LResFilesTest, AnEmptyFileOfTheFormatOpens)
{
    EXPECT_EQ(OpenVector(MakeResFile({})), kResFileOk);
    // With no entries, both the index and the name order are searched over an empty range.
    EXPECT_EQ(Bytes(GetResourceHandle(kCst, LResId(0))), "<null>");
    EXPECT_EQ(Bytes(GetResourceHandle(kCst, LResId(""))), "<null>");
}

TEST_F(LResFilesTest, ATruncatedFileIsRefused)
{
    std::vector<uint8_t> file = SampleFile();
    // Starts at length 0, where the vector's data pointer may be null, and goes on through cuts
    // inside the header, the tables and the data.
    for (size_t size = 0; size < file.size(); ++size) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + long(size));
        EXPECT_EQ(OpenVector(cut), kResFileDamaged) << "cut to " << size << " bytes";
    }
    std::vector<uint8_t> longer = file;
    longer.push_back(0);
    EXPECT_EQ(OpenVector(longer), kResFileDamaged) << "one byte more";
    EXPECT_FALSE(IsResFileOpen(kSystemResFile));
}

TEST_F(LResFilesTest, AnyChangedByteIsRefused)
{
    std::vector<uint8_t> file = SampleFile();
    for (size_t at = 0; at < file.size(); ++at) {
        // Flips the lowest and the highest bit. The bytes from 16 on are covered by the checksum;
        // those before it depend on the checks of the single header fields.
        for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80)}) {
            std::vector<uint8_t> bad = file;
            bad[at] ^= flip;
            EXPECT_EQ(OpenVector(bad), kResFileDamaged) << "byte " << at << " ^ " << int(flip);
        }
    }
}

TEST_F(LResFilesTest, BadTablesAreRefusedEvenWithAMatchingChecksum)
{
    const std::vector<uint8_t> good = SampleFile();
    const size_t n = 3;
    // With three entries the name order starts at 20 + 3 * 24 = 92, one 32-bit entry index per
    // resource, and holds 1, 0, 2.
    const size_t order = kHeader + n * kEntry;
    const uint32_t size = uint32_t(good.size());
    const uint32_t textData = Get32(good, kHeader + 2 * kEntry + 16); // the 300 bytes
    struct Case {
        const char* mWhat;
        size_t mAt;
        uint32_t mValue;
        // Zero can mean "none" because no case needs its second change at offset 0.
        size_t mAt2 = 0; // a second field to change, when not 0
        uint32_t mValue2 = 0;
    };
    const size_t text = kHeader + 2 * kEntry; // the 'TTXT' entry
    // Each case breaks one rule. Number 5 in entry 0 stands before number 2 in entry 1; a 1 in
    // entry 1 repeats the number of entry 0; name order 1, 1, 2 leaves entry 0 out; and 0, 1, 2
    // puts "B" before "A". The name of 256 bytes points at the 300 data bytes, so it lies inside
    // the file and only its length is wrong.
    const Case cases[] = {
        {"magic", 0, 0x54565853},
        {"version 2", 4, 0x00020000},
        {"reserved field", 4, 0x00010001},
        {"size field", 8, size + 1},
        {"count too large for the tables", 16, 0xFFFFFFFFu},
        {"count one more", 16, 4},
        {"data past the end", kHeader + 20, size},
        {"data offset past the end", kHeader + 16, size + 1},
        {"data offset wrapping around", kHeader + 16, 0xFFFFFFF0u},
        {"data inside the header", kHeader + 16, 0},
        {"name past the end", kHeader + 8, size},
        {"name inside the tables", kHeader + 8, uint32_t(order)},
        {"name longer than 255 bytes", text + 12, 256, text + 8, textData},
        {"index out of order", kHeader + 4, 5},
        {"two entries of one number", kHeader + kEntry + 4, 1},
        {"name order beyond the entries", order, 3},
        {"name order twice the same entry", order + 4, 1},
        {"name order out of order", order, 0, order + 4, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        Put32(bad, c.mAt, c.mValue);
        if (c.mAt2 != 0)
            Put32(bad, c.mAt2, c.mValue2);
        // Comes after both changes. With a stale checksum the file would be refused for that
        // alone, and the table checks would go untested.
        FixChecksum(bad);
        EXPECT_EQ(OpenVector(bad), kResFileDamaged) << c.mWhat;
    }
    // The same name pointed at the 300 bytes but 255 long is fine: the limit is the length.
    std::vector<uint8_t> longest = good;
    // The entry is the only one of its type, so the new name cannot upset the name order.
    Put32(longest, text + 8, textData);
    Put32(longest, text + 12, 255);
    FixChecksum(longest);
    EXPECT_EQ(OpenVector(longest), kResFileOk);
}

class ResFileLookupTest : public ResFileFixture {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TAVRIX_RESOURCE_DIR");
        // Kept apart from the text, so a variable that was set but empty is told from one that was
        // not set.
        mHadOverride = old != nullptr;
        // Copied, because a later setenv may invalidate the pointer from getenv.
        if (old)
            mOverride = old;
        ASSERT_TRUE(mDir.IsValid());
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a folder left behind would redirect the
        // tests that run after this one.
        if (mHadOverride)
            ::setenv("TAVRIX_RESOURCE_DIR", mOverride.c_str(), 1);
        else
            ::unsetenv("TAVRIX_RESOURCE_DIR");
        // This override replaces the base version, so the cleanup there has to be called by hand.
        ResFileFixture::TearDown();
    }
    void Override(const std::string& dir) { ::setenv("TAVRIX_RESOURCE_DIR", dir.c_str(), 1); }

    ScratchDir mDir;
    bool mHadOverride = false;
    std::string mOverride;
};

TEST_F(ResFileLookupTest, TheOverrideFolderIsTheOnlyPlaceLookedAt)
{
    Override(mDir.File(""));
    LStr path;
    // The build also put the files beside this test's executable; they are not used.
    EXPECT_EQ(FindAndOpenResFile(kAppResFileName, kAppResFile, path), kResFileMissing);
    // The path is filled in on failure too and names the place that was tried.
    EXPECT_EQ(std::string(path.CStr()), mDir.File(kAppResFileName));

    std::vector<uint8_t> file = MakeResFile({{"CST#", 1, "HERE", "x"}});
    ScratchDir::Put(mDir.File(kAppResFileName), file);
    EXPECT_EQ(FindAndOpenResFile(kAppResFileName, kAppResFile, path), kResFileOk);
    EXPECT_EQ(std::string(path.CStr()), mDir.File(kAppResFileName));
    EXPECT_EQ(Bytes(GetResourceHandle(kCst, LResId("HERE"))), "x");

    // One byte short, the file is found but refused: the result is damaged, not missing.
    file.pop_back();
    ScratchDir::Put(mDir.File(kAppResFileName), file);
    EXPECT_EQ(FindAndOpenResFile(kAppResFileName, kAppResFile, path), kResFileDamaged);
}

TEST_F(ResFileLookupTest, WithoutOverrideTheFilesBesideTheExecutableAreUsed)
{
    ::unsetenv("TAVRIX_RESOURCE_DIR");
    const std::string beside = PlatformExecutableDir();
    ASSERT_FALSE(beside.empty());
    for (const char* name : {kFrameworkResFileName, kAppResFileName}) {
        LStr path;
        // Both files open under the same number, so the second takes the place of the first.
        EXPECT_EQ(FindAndOpenResFile(name, kAppResFile, path), kResFileOk) << name;
        EXPECT_EQ(std::string(path.CStr()), beside + "/" + name);
    }
    LStr path;
    EXPECT_EQ(FindAndOpenResFile("no-such-file.tvres", kAppResFile, path), kResFileMissing);
    EXPECT_EQ(std::string(path.CStr()), beside + "/no-such-file.tvres");
}

TEST_F(ResFileLookupTest, OpeningByPathTellsMissingFromUnreadable)
{
    EXPECT_EQ(OpenResFile(mDir.File("none.tvres").c_str(), kAppResFile), kResFileMissing);
    // The path exists but cannot be read as a file, so the result is failed. A null path counts as
    // missing.
    EXPECT_EQ(OpenResFile(mDir.File("").c_str(), kAppResFile), kResFileFailed); // a folder
    EXPECT_EQ(OpenResFile(nullptr, kAppResFile), kResFileMissing);
    EXPECT_FALSE(IsResFileOpen(kAppResFile));
}

} // namespace
