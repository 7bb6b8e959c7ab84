// Numbers kept as text in property-tree nodes: how lists of integers and of floats are
// written and read back, what stops a read, and keys of keyed lists. Also under a locale
// whose decimal separator is a comma.

#include "foundation/LCFDictPrefs.h"
#include "foundation/LPropNode.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Googletest builds a new fixture object for each test, so each one starts with its own dictionary
// and a key such as "k" carries nothing over from another test.
class LPropNodeNumbersTest : public ::testing::Test {
protected:
    LPropNodeNumbersTest() : mDict(LPrefDict::New()), mRoot(mDict, kPrefsWritable)
    {
        mDict->Release(); // the node keeps its own count
    }

    std::string Text(const char* key)
    {
        LStr text;
        return mRoot.GetString(key, text) ? std::string(text.CStr(), text.Length()) : "<none>";
    }

    // Members are initialised in the order they are declared, so mDict must stay before mRoot,
    // whose constructor takes it.
    LPrefDict* mDict;
    LCFDictPrefs mRoot;
};

TEST_F(LPropNodeNumbersTest, IntegersAreReadOneAfterAnotherUntilOneFails)
{
    // The integer reader's rules: signs before digits ("+" skipped, any "-" negates), values
    // taken modulo 2^32, a "." skips the rest of its word, a line end ends the line.
    const struct {
        const char* text;
        // In "--6" the second sign does not negate again, so the result is -6. 4000000000 lies
        // above the signed 32-bit range and comes back as 4000000000 - 4294967296 = -294967296.
        std::vector<i64> values;
    } cases[] = {
        {"3 -4 ", {3, -4}},
        {"", {}},
        {"2.5 3", {2, 3}},
        {"7.9 ", {7}},
        {"1 x 2", {1}},
        {" 12abc 5", {12}},
        {"+5 --6", {5, -6}},
        {"4000000000 ", {-294967296}},
        {"1\n2", {1}},
        {"-", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        mRoot.SetString("k", c.text);
        i64 values[8] = {};
        // The count must be right before it is used to cut the result out of the array, hence
        // ASSERT. The eight slots exceed the longest case, so the maximum never ends a read here.
        ASSERT_EQ(mRoot.ReadInts("k", values, 8), i32(c.values.size()));
        EXPECT_EQ(std::vector<i64>(values, values + c.values.size()), c.values);
        // A null target only counts, and must arrive at the same number as the read that stores.
        EXPECT_EQ(mRoot.ReadInts("k", nullptr, 0), i32(c.values.size()));
    }
}

TEST_F(LPropNodeNumbersTest, AReadStopsAtTheMaximumUnlessOnlyCounting)
{
    mRoot.SetString("k", "1 2 3");
    // The 99 marks the slot past the maximum of 2. The text does hold a third number, so a read
    // that went too far would put 3 there.
    i64 values[3] = {0, 0, 99};
    EXPECT_EQ(mRoot.ReadInts("k", values, 2), 2);
    EXPECT_EQ(values[2], 99);
    // Without a target the maximum has no effect: all three numbers are counted although it is 1.
    EXPECT_EQ(mRoot.ReadInts("k", nullptr, 1), 3);
    f64 floats[2] = {0, 99};
    EXPECT_EQ(mRoot.ReadDoubles("k", floats, 1), 1);
    EXPECT_EQ(floats[1], 99);
    EXPECT_EQ(mRoot.ReadDoubles("k", nullptr, 1), 3);
}

TEST_F(LPropNodeNumbersTest, AKeyWithoutTextReadsAsMinusOne)
{
    // The two bytes would read as 12 if they were taken for text, so -1 shows that the kind of the
    // stored value decides, not its content.
    mRoot.SetData("bytes", "12", 2);
    for (const char* key : {"missing", "bytes"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(mRoot.ReadInts(key, nullptr, 0), -1);
        EXPECT_EQ(mRoot.ReadDoubles(key, nullptr, 0), -1);
        EXPECT_EQ(mRoot.ReadInt(key, 42), 42);
    }
    mRoot.SetString("word", "none");
    // Text that holds no number counts 0, which keeps it apart from the -1 of a key that has no
    // text.
    EXPECT_EQ(mRoot.ReadInts("word", nullptr, 0), 0);
    EXPECT_EQ(mRoot.ReadInt("word", 42), 42); // the default stays when nothing can be read
    mRoot.SetString("one", "-17 5");
    EXPECT_EQ(mRoot.ReadInt("one", 42), -17);
}

TEST_F(LPropNodeNumbersTest, FloatsAreReadWordByWordUntilAWordIsNoNumber)
{
    const struct {
        const char* text;
        // In the second case "x" ends the read, so the 4 behind it is never reached. A sign or a
        // point standing alone is a word without a number and ends it too. Unlike the integer
        // reader, which stops inside "12abc", this one passes over the rest of "2.5abc" and goes
        // on with 1.
        std::vector<f64> values;
    } cases[] = {
        {"0.5 2 ", {0.5, 2}},
        {"1e3 -.25 x 4", {1000, -0.25}},
        {"2.5abc 1", {2.5, 1}}, // a word that starts with a number converts that number
        {"0x10 7", {16, 7}},
        {". 1", {}},
        {"- 1", {}},
        {"+-1", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        mRoot.SetString("k", c.text);
        f64 values[8] = {};
        ASSERT_EQ(mRoot.ReadDoubles("k", values, 8), i32(c.values.size()));
        // Exact comparison works because each expected value, such as -0.25, has an exact binary
        // form.
        EXPECT_EQ(std::vector<f64>(values, values + c.values.size()), c.values);
    }
    mRoot.SetString("k", "inf -INF nan");
    f64 special[3] = {};
    ASSERT_EQ(mRoot.ReadDoubles("k", special, 3), 3);
    EXPECT_EQ(special[0], INFINITY);
    EXPECT_EQ(special[1], -INFINITY);
    // A NaN compares unequal even to itself, so it needs isnan where the infinities can use
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(special[2]));
}

TEST_F(LPropNodeNumbersTest, NumbersAreWrittenEachFollowedByABlank)
{
    // The writer keeps values beyond 32 bits signed as they are, while the integer reader wraps:
    // the 4294967295 written here would be read back as -1.
    const i64 ints[] = {3, -4, 0, 4294967295, -2147483648};
    mRoot.WriteInts("ints", ints, 5);
    EXPECT_EQ(Text("ints"), "3 -4 0 4294967295 -2147483648 ");
    mRoot.WriteInts("none", ints, 0);
    EXPECT_EQ(Text("none"), "");
    mRoot.WriteInt("one", -7);
    EXPECT_EQ(Text("one"), "-7 ");

    // printf's "%g": six significant digits, exponent form below 1e-4 and from 1e6 on.
    const f64 floats[] = {0.5, 2, 1e-5, 123456789, -0.0001234567, 100000, 1e6, 0.1f};
    // Six digits lose precision: 123456789 becomes 1.23457e+08 and cannot be read back exactly.
    // They also hide that 0.1f, widened to f64, is slightly more than 0.1.
    mRoot.WriteDoubles("floats", floats, 8);
    EXPECT_EQ(Text("floats"), "0.5 2 1e-05 1.23457e+08 -0.000123457 100000 1e+06 0.1 ");
    mRoot.WriteDoubles("none", floats, 0);
    EXPECT_EQ(Text("none"), "");
}

TEST_F(LPropNodeNumbersTest, NumbersKeepThePointUnderACommaLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 1.5);
    // Proves that the comma is in force for printf; otherwise the checks below would pass without
    // testing anything. EXPECT lets the test run on to the line that puts the locale back.
    EXPECT_STREQ(probe, "1,5");
    const f64 floats[] = {1.5, -0.25};
    mRoot.WriteDoubles("k", floats, 2);
    std::string text = Text("k");
    f64 read[2] = {};
    int count = mRoot.ReadDoubles("k", read, 2);
    // The locale belongs to the whole process, so it is reset for the tests that follow. The
    // results are collected before this and compared after it.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "1.5 -0.25 ");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(read[0], 1.5);
    EXPECT_EQ(read[1], -0.25);
}

TEST_F(LPropNodeNumbersTest, IndexedKeysAreThePrefixAndTheIndex)
{
    EXPECT_STREQ(IndexedKey("a", 0).CStr(), "a0");
    EXPECT_STREQ(IndexedKey("s", 12).CStr(), "s12");
    // The largest 32-bit index must print unsigned, not as -1.
    EXPECT_STREQ(IndexedKey("a", 4294967295u).CStr(), "a4294967295");
    EXPECT_STREQ(IndexedKey(nullptr, 3).CStr(), "3");
}

TEST_F(LPropNodeNumbersTest, ALookUpNeverMakesAChildInAWritableStore)
{
    {
        LPropNode missing(mRoot, "missing", kPropLookUp);
        EXPECT_FALSE(missing.Exists());
        // Even a write through the missing node must not bring the child into being; the look-up
        // in mDict below confirms it.
        missing.SetString("x", "y");
    }
    EXPECT_EQ(mDict->Find("missing"), LPrefDict::kNotFound);
    {
        // Without kPropLookUp the same constructor makes the child, which the later look-up then
        // finds.
        LPropNode made(mRoot, "made");
        made.SetString("x", "y");
    }
    LPropNode found(mRoot, "made", kPropLookUp);
    ASSERT_TRUE(found.Exists());
    LStr text;
    EXPECT_TRUE(found.GetString("x", text));
    EXPECT_STREQ(text.CStr(), "y");
}

} // namespace
