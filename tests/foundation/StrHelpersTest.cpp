#include "foundation/StrHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(StrHelpersTest, NullReadsAsTheEmptyText)
{
    EXPECT_TRUE(StrIsEmpty(nullptr));
    EXPECT_TRUE(StrIsEmpty(""));
    EXPECT_FALSE(StrIsEmpty(" "));
    EXPECT_EQ(StrLen(nullptr), 0u);
    EXPECT_EQ(StrLen("abc"), 3u);
    EXPECT_TRUE(StrEq(nullptr, ""));
    EXPECT_TRUE(StrEq(nullptr, nullptr));
    EXPECT_FALSE(StrEq(nullptr, "a"));
    EXPECT_FALSE(StrEq("ab", "abc"));
    EXPECT_EQ(StrCmp(nullptr, ""), 0);
    EXPECT_LT(StrCmp(nullptr, "a"), 0);
    EXPECT_GT(StrCmp("b", "a"), 0);
}

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(StrHelpersTest, ComparePrefixTable)
{
    struct Case {
        const char* text;
        const char* prefix;
        int sign;
    };
    const Case cases[] = {
        {"", "", 0},
        {nullptr, nullptr, 0},
        {"a", "", 1},    // an empty prefix does not match a non-empty text
        {"", "a", -1},
        {nullptr, "a", -1},
        {"abc", "ab", 0},
        {"abc", "abc", 0},
        {"abc", "abd", -1},
        {"abd", "abc", 1},
        {"ab", "abc", -1}, // prefix longer than the text: strcmp, never 0
        {"b", "abc", 1},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sign(StrComparePrefix(c.text, c.prefix)), c.sign)
            << "text \"" << (c.text ? c.text : "(null)") << "\" prefix \""
            << (c.prefix ? c.prefix : "(null)") << "\"";
}

TEST(StrHelpersTest, EqNoCaseFoldsOnlyAsciiLetters)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {nullptr, "", true},
        {"", "a", false},
        {"a", "", false},
        {"abc", "ABC", true},
        {"aBc", "AbC", true},
        {"abc", "abcd", false},
        {"[", "{", false},         // 0x5B and 0x7B differ by 0x20 but are not letters
        {"@", "`", false},
        {"\xE9", "\xC9", false},   // Latin-1 bytes: not folded in any locale
        {"\xC3\xA9", "\xC3\x89", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrEqNoCase(c.a, c.b), c.equal)
            << "\"" << (c.a ? c.a : "(null)") << "\" vs \"" << c.b << "\"";
}

TEST(StrHelpersTest, EqUnicodeNoCaseFoldsLettersBeyondAscii)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"", nullptr, true},
        {"Abc", "aBC", true},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true},        // été / ÉTÉ
        {"\xC3\xA9", "e", false},                                 // diacritics count
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC5\x82\xC3\x93" "D\xC5\xB9", true}, // Łódź / łÓDŹ
        {"\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", "\xCF\x83\xCE\x9F\xCE\xA6\xCE\x8A\xCE\x91", true}, // Σοφία / σΟΦΊΑ
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "\xD0\xBC\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90", true}, // Москва
        {"\xD0\x81", "\xD1\x91", true},                           // Ё / ё
        {"a-b", "a b", false},                                    // punctuation counts
        {"a-b", "ab", false},
        {"abc", "abcd", false},
        {"\xFF", "\xFF", true},  // not UTF-8: bytes compare exactly
        {"\xFF", "\xFE", false},
        {"\xC3", "\xC3\xA9", false}, // a cut sequence is not a letter
        {"\xE0\x80\x80", "\xE0\x80\x80", true},
        {"abc\xFF", "ABC\xFF", false}, // a text that is not UTF-8 as a whole is not folded
        {"\xCF\x82", "\xCE\xA3", true},        // final sigma / capital sigma
        {"\xE1\xBA\x9E", "\xC3\x9F", true},   // capital sharp s / sharp s
        {"\xC3\x9F", "ss", false},             // simple folding keeps one character
        {"\xE2\x84\xAA", "k", true},           // Kelvin sign
        {"\xE2\x84\xA6", "\xCF\x89", true},   // Ohm sign / omega
        {"\xE1\xBA\xA0", "\xE1\xBA\xA1", true}, // Vietnamese A with dot below
        {"\xC6\x8F", "\xC9\x99", true},       // schwa
        {"\xC4\xB0", "i", false},              // dotted capital I has no simple folding
        {"\xD2\x90", "\xD2\x91", true},       // Ukrainian ghe with upturn
        {"\xEF\xBC\xA1", "\xEF\xBD\x81", true}, // full-width A / a
        {"\xE2\x86\x83", "\xE2\x86\x84", true}, // reversed C / reversed c
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\x80", true},  // beyond the BMP: exact
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", false}, // (not folded)
        {"\xC3\xA0", "\xC3\x80" "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrEqUnicodeNoCase(c.a, c.b), c.equal) << "\"" << c.a << "\" vs \"" << (c.b ? c.b : "(null)") << "\"";
}

TEST(StrHelpersTest, IndexInListFindsTheFirstEqualEntry)
{
    const char* const list[] = {"alpha", "beta", "", "beta", nullptr};
    const char* const empty[] = {nullptr};
    EXPECT_EQ(StrIndexInList(list, "alpha", -1), 0);
    EXPECT_EQ(StrIndexInList(list, "beta", -1), 1);
    EXPECT_EQ(StrIndexInList(list, nullptr, -1), 2);
    EXPECT_EQ(StrIndexInList(list, "Beta", -1), -1);
    EXPECT_EQ(StrIndexInList(empty, "alpha", 7), 7);
    EXPECT_EQ(StrIndexInList(nullptr, "alpha", 7), 7);
}

} // namespace
