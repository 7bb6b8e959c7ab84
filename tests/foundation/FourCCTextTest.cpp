/*
 * Checks the conversion between text and 32-bit codes in both directions, with the first byte of
 * the text in the highest byte of the code. Short text is filled up with spaces and text past four
 * bytes is ignored, so "abcdef" gives the code of "abcd".
 */
#include "foundation/FourCCText.h"

#include <gtest/gtest.h>

namespace {

TEST(FourCCTextTest, CodesFromTextArePaddedWithSpaces)
{
    struct Case {
        const char* text;
        u32 fromCStr;     // FourCCFromCStr
        // Differs from fromCStr only for null and empty text, which give 0 here and four spaces
        // there.
        u32 stringToCode; // StringToFourCC
    };
    const Case cases[] = {
        {nullptr, 0x20202020, 0},
        {"", 0x20202020, 0},
        {"ab", 0x61622020, 0x61622020},
        {"TEXT", 0x54455854, 0x54455854},
        {"abcdef", 0x61626364, 0x61626364},
        {"\xC3\xA9", 0xC3A92020, 0xC3A92020}, // bytes, not characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FourCCFromCStr(c.text), c.fromCStr) << (c.text ? c.text : "(null)");
        EXPECT_EQ(StringToFourCC(c.text), c.stringToCode) << (c.text ? c.text : "(null)");
    }
}

TEST(FourCCTextTest, TextOfACodeDropsOuterSpacesAndStopsAtZero)
{
    struct Case {
        u32 code;
        const char* text;
    };
    // Zero and space are treated differently: a leading space is skipped, but a leading zero byte
    // ends the text before it begins.
    const Case cases[] = {
        {0, ""},
        {0x20202020, ""},
        {0x54455854, "TEXT"},
        {0x20206162, "ab"},   // space, space, a, b
        {0x61202062, "a  b"}, // inner spaces stay
        {0x61622020, "ab"},
        {0x20612020, "a"},
        {0x61006263, "a"},    // the first zero byte ends the text
        {0x00616263, ""},
        {0x69202020, "i"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FourCCToString(c.code).CStr(), c.text) << std::hex << c.code;
}

} // namespace
