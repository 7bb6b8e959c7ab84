// String lists read in place from resource bytes: the cursor, the bounds of the bytes, and the
// shared holder.

#include "framework/LStrListRes.h"

#include "framework/LResFile.h"
#include "tests/framework/ResTestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const u32 kCst = FourCC("CST#");

std::string Str(const LStr& s)
{
    return std::string(s.CStr(), s.Length());
}

class LStrListResTest : public ResFileFixture {
protected:
    // Opens a file with one 'CST#' resource "LIST" of those bytes and loads it.
    void LoadBytes(const std::string& bytes)
    {
        ASSERT_EQ(OpenTestResFile(kSystemResFile, {{"CST#", 128, "LIST", bytes}}), kResFileOk);
        LResFile source(kSystemResFile);
        ASSERT_TRUE(LoadStrList(mHolder, kCst, LResId("LIST"), &source));
    }

    std::string At(u32 n) { return Str(GetStrListString(mHolder, n)); }

    LRefOf<LStrListHolder> mHolder;
};

TEST_F(LStrListResTest, StringsComeBackInAnyOrder)
{
    LoadBytes(StrListBytes({"zero", "one", "two"}));
    EXPECT_EQ(GetStrListCount(mHolder), 3u);
    // Forward, backward (string 1 after string 2 restarts at string 0), repeated, skipping.
    const u32 order[] = {0, 1, 2, 1, 0, 2, 2, 0, 2, 1};
    const char* const text[] = {"zero", "one", "two"};
    for (u32 n : order)
        EXPECT_EQ(At(n), text[n]) << "string " << n;
    EXPECT_EQ(At(3), "");
    EXPECT_EQ(At(0xFFFFFFFFu), "");
}

TEST_F(LStrListResTest, ACountBeyondTheDataStaysWithinTheBytes)
{
    struct Case {
        const char* mWhat;
        std::string mBytes;
        u32 mCount;
        std::vector<std::string> mStrings; // strings 0 to mCount - 1
    };
    const Case cases[] = {
        {"count 5, two strings", std::string("\0\5a\0b\0", 6), 5, {"a", "b", "", "", ""}},
        {"last string without its NUL", std::string("\0\3a\0bc", 6), 3, {"a", "bc", ""}},
        {"count without strings", std::string("\0\2", 2), 2, {"", ""}},
        {"a single byte", std::string("\7", 1), 0, {}},
        {"no bytes", std::string(), 0, {}},
        {"count 65535", std::string("\xFF\xFFx", 3), 65535, {"x", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        LoadBytes(c.mBytes);
        EXPECT_EQ(GetStrListCount(mHolder), c.mCount);
        for (u32 n = 0; n < c.mStrings.size(); ++n)
            EXPECT_EQ(At(n), c.mStrings[n]) << "string " << n;
        // Backwards too, so that every string is also reached from a restarted cursor.
        for (u32 n = u32(c.mStrings.size()); n > 0; --n)
            EXPECT_EQ(At(n - 1), c.mStrings[n - 1]) << "string " << n - 1;
        EXPECT_EQ(At(c.mCount), "");
        CloseResFile(kSystemResFile);
    }
}

TEST_F(LStrListResTest, AMissingResourceGivesAnEmptyListInAHolder)
{
    ASSERT_EQ(OpenTestResFile(kSystemResFile, {{"CST#", 128, "LIST", StrListBytes({"a"})}}),
              kResFileOk);
    LResFile source(kSystemResFile);
    EXPECT_FALSE(LoadStrList(mHolder, kCst, LResId("OTHER"), &source));
    ASSERT_TRUE(mHolder);
    EXPECT_EQ(GetStrListCount(mHolder), 0u);
    EXPECT_EQ(At(0), "");
    // Another type of the same name is another resource.
    EXPECT_FALSE(LoadStrList(mHolder, FourCC("TMNU"), LResId("LIST"), &source));
    EXPECT_EQ(GetStrListCount(mHolder), 0u);
}

TEST_F(LStrListResTest, NoHolderReadsAsAnEmptyList)
{
    LRefOf<LStrListHolder> none;
    EXPECT_EQ(GetStrListCount(none), 0u);
    EXPECT_EQ(Str(GetStrListString(none, 0)), "");
}

TEST_F(LStrListResTest, AListOutlivesItsFile)
{
    LoadBytes(StrListBytes({"kept", "also kept"}));
    LRefOf<LStrListHolder> shared = mHolder;
    mHolder.Release();
    CloseResFile(kSystemResFile);
    EXPECT_EQ(Str(GetStrListString(shared, 1)), "also kept");
    EXPECT_EQ(Str(GetStrListString(shared, 0)), "kept");
}

} // namespace
