/*
 * Checks the conversions between UTF-8, UTF-16, the application encoding and length-prefixed
 * strings against byte and unit sequences written out by hand. Malformed UTF-8 has to give an
 * empty result, while an unpaired surrogate in UTF-16 turns into a question mark. Several cases
 * reuse or prefill the output, so that content left over from before would show. Small helpers
 * copy the raw output into standard containers, so one comparison covers both length and content.
 */
#include "foundation/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<u16> Units(const LByteBuf& buffer)
{
    // Size counts bytes and a unit takes two, in the byte order of the machine.
    const u16* units = reinterpret_cast<const u16*>(buffer.Data());
    return std::vector<u16>(units, units + buffer.Size() / 2);
}

std::string Bytes(const LByteBuf& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}

TEST(TextEncodingTest, Utf8AndUtf16RoundTrip)
{
    // Expected units from the UTF-16 definition (RFC 2781).
    struct Case {
        // A std::string rather than a char pointer, so that a case can hold a NUL inside the text.
        std::string utf8;
        std::vector<u16> utf16;
    };
    // The surrogate pair worked out: 0x1F3B9 less 0x10000 is 0xF3B9; its upper bits 0x3C are added
    // to 0xD800 and its lower ten bits 0x3B9 to 0xDC00, which gives 0xD83C and 0xDFB9.
    const Case cases[] = {
        {"", {}},
        {"A", {0x41}},
        {"\xC3\xA9", {0xE9}},                         // é
        {"\xE2\x82\xAC", {0x20AC}},                   // euro sign
        {"\xEF\xBF\xBF", {0xFFFF}},
        {"\xF0\x9F\x8E\xB9", {0xD83C, 0xDFB9}},       // U+1F3B9, a surrogate pair
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},       // U+10FFFF, the last code point
        {std::string("a\0b", 3), {0x61, 0x00, 0x62}}, // a NUL inside counted input
    };
    for (const Case& c : cases) {
        LByteBuf utf16;
        Utf8ToUtf16(c.utf8.data(), u32(c.utf8.size()), utf16);
        EXPECT_EQ(Units(utf16), c.utf16) << c.utf8;
        LByteBuf utf8;
        Utf16ToUtf8(c.utf16.data(), u32(c.utf16.size()), utf8);
        EXPECT_EQ(Bytes(utf8), c.utf8);
        LStr str = StrFromUtf16(c.utf16.data(), u32(c.utf16.size()));
        EXPECT_EQ(std::string(str.CStr(), str.Length()), c.utf8);
    }
}

TEST(TextEncodingTest, MalformedUtf8GivesAnEmptyResultEvenInAUsedBuffer)
{
    // One bad sequence spoils the whole text: "a\xC3" has to give nothing, not the "a" before the
    // cut.
    const char* const cases[] = {
        "\x80",             // a continuation byte without lead
        "a\xC3",            // cut by the end
        "\xE2\x82",
        "\xC3(",            // a lead byte without continuation
        "\xC0\x80",         // overlong NUL
        "\xE0\x80\xAF",     // overlong "/"
        "\xED\xA0\x80",     // an encoded surrogate
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\xF8\x88\x80\x80\x80",
        "\xFF",
    };
    for (const char* text : cases) {
        LByteBuf out;
        // The buffer starts with four bytes, so a size of zero proves that the failed conversion
        // cleared it. It is filled again below because the first conversion has emptied it.
        ASSERT_TRUE(out.Assign("\x01\x02\x03\x04", 4));
        Utf8ToUtf16(text, out);
        EXPECT_EQ(out.Size(), 0u) << text;
        ASSERT_TRUE(out.Assign("\x01\x02\x03\x04", 4));
        Utf8ToAppEncoding(text, out);
        EXPECT_EQ(out.Size(), 0u) << text;
    }
}

TEST(TextEncodingTest, UnpairedSurrogatesBecomeTheLossCharacter)
{
    struct Case {
        std::vector<u16> utf16;
        const char* utf8;
    };
    // Each unpaired unit becomes one "?", and the units around it convert as usual. In the last
    // case the first two units form a pair, which leaves only the third alone.
    const Case cases[] = {
        {{0xD800}, "?"},                    // high surrogate at the end
        {{0xDC00, 0x41}, "?A"},             // low surrogate alone
        {{0xDC00, 0xD800}, "??"},           // pair in the wrong order
        {{0xD83C, 0x41, 0xDFB9}, "?A?"},    // pair split by another unit
        {{0xD83C, 0xDFB9, 0xDFB9}, "\xF0\x9F\x8E\xB9?"},
    };
    for (const Case& c : cases) {
        LByteBuf out;
        Utf16ToUtf8(c.utf16.data(), u32(c.utf16.size()), out);
        EXPECT_EQ(Bytes(out), c.utf8);
    }
}

TEST(TextEncodingTest, OutputIsSizedToExactlyTheBytesProduced)
{
    LByteBuf out(100);
    Utf8ToUtf16("a\xE2\x82\xAC", out);
    // The letter and the euro sign are one unit each, and two units take four bytes.
    EXPECT_EQ(out.Size(), 4u);
    Utf8ToUtf16(nullptr, out);
    EXPECT_EQ(out.Size(), 0u);
    const u16 units[] = {0x20AC, 0x41};
    Utf16ToUtf8(units, 2, out);
    EXPECT_EQ(Bytes(out), "\xE2\x82\xAC" "A");
}

TEST(TextEncodingTest, ApplicationEncodingIsUtf8)
{
    LByteBuf out;
    Utf8ToAppEncoding("Gr\xC3\xBC\xC3\x9F" "e", out);
    EXPECT_EQ(Bytes(out), "Gr\xC3\xBC\xC3\x9F" "e");
    // The length counts bytes: two for the Cyrillic letter and one for the x. With a length of 1
    // the letter is cut and nothing converts.
    AppEncodingToUtf8("\xD0\x96x", 3, out);
    EXPECT_EQ(Bytes(out), "\xD0\x96x");
    AppEncodingToUtf8("\xD0", 1, out);
    EXPECT_EQ(out.Size(), 0u);

    EXPECT_STREQ(StrFromAppEncoding("caf\xC3\xA9").CStr(), "caf\xC3\xA9");
    EXPECT_TRUE(StrFromAppEncoding(nullptr).IsEmpty());
    EXPECT_TRUE(StrFromAppEncoding("caf\xE9").IsEmpty()); // Latin-1, not UTF-8

    LAppEncText text(LStr("\xCE\xA9 ohm"));
    EXPECT_STREQ(text.CStr(), "\xCE\xA9 ohm");
    // Length is in bytes as well: two for the omega and four for " ohm".
    EXPECT_EQ(text.Length(), 6u);
    LAppEncText bad("\xC3");
    // After a failed conversion the text can still be read as an empty C string.
    EXPECT_STREQ(bad.CStr(), "");
    EXPECT_EQ(bad.Length(), 0u);
}

TEST(TextEncodingTest, Utf16TextRefillsFromAnotherText)
{
    LUtf16Text text("ab");
    ASSERT_EQ(text.Count(), 2u);
    EXPECT_EQ(text.Units()[1], 0x62);
    // One character, but two units, so the count is the same as for "ab"; it takes the check of
    // the first unit to show that the content was replaced.
    text.Assign("\xF0\x9F\x8E\xB9");
    ASSERT_EQ(text.Count(), 2u);
    EXPECT_EQ(text.Units()[0], 0xD83C);
    text.Assign("\xE2\x82"); // malformed: nothing of the old text is left
    EXPECT_EQ(text.Count(), 0u);
    text.Assign(nullptr);
    EXPECT_EQ(text.Count(), 0u);
}

// The first byte holds the length and the text follows it, with no need for a terminator.
std::string Str255(const u8* s)
{
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

TEST(TextEncodingTest, LengthPrefixedStringsAreCut)
{
    struct Case {
        const char* text;
        u32 max;
        std::string converted; // Utf8ToStr255: cut at a character boundary
        std::string copied;    // CopyToStr255: cut at the byte
    };
    // With "a", the three-byte euro sign and a limit of 3, only two bytes are left after the "a".
    // The conversion drops the character, while the plain copy keeps those two bytes.
    const Case cases[] = {
        {"abc", 10, "abc", "abc"},
        {"abc", 2, "ab", "ab"},
        {"abc", 0, "", ""},
        {nullptr, 10, "", ""},
        {"a\xE2\x82\xAC", 3, "a", "a\xE2\x82"},
        {"a\xE2\x82\xAC", 4, "a\xE2\x82\xAC", "a\xE2\x82\xAC"},
        {"\xC3", 5, "", "\xC3"}, // not UTF-8: nothing converts
    };
    for (const Case& c : cases) {
        // One length byte and up to 255 bytes of text. The array is not initialized, so even a
        // limit of 0 has to write the length byte.
        u8 out[256];
        Utf8ToStr255(c.text, out, c.max);
        EXPECT_EQ(Str255(out), c.converted) << (c.text ? c.text : "(null)") << " max " << c.max;
        CopyToStr255(c.text, out, c.max);
        EXPECT_EQ(Str255(out), c.copied) << (c.text ? c.text : "(null)") << " max " << c.max;
    }
}

TEST(TextEncodingTest, LengthPrefixedStringsHoldAtMost255Bytes)
{
    std::string longText(300, 'x');
    u8 out[256];
    // The length has to fit one byte. Stored without a cap, 300 would wrap to 44.
    CopyToStr255(longText.c_str(), out, 300);
    EXPECT_EQ(out[0], 255);
    Utf8ToStr255(longText.c_str(), out, 1000);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(Str255(out), std::string(255, 'x'));
}

// Collects the byte length of each step up to the NUL. The loop ends only because Utf8Next moves
// forward on every byte other than the NUL.
std::vector<long> Steps(const char* text)
{
    std::vector<long> steps;
    for (const char* p = text; *p;) {
        const char* next = Utf8Next(p);
        steps.push_back(next - p);
        p = next;
    }
    return steps;
}

TEST(TextEncodingTest, Utf8NextStepsOverOneCharacter)
{
    EXPECT_EQ(Steps("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB9z"), (std::vector<long>{1, 2, 3, 4, 1}));
    // Stray continuation bytes go with the byte before them.
    EXPECT_EQ(Steps("\x80\x80z"), (std::vector<long>{2, 1}));
    EXPECT_EQ(Steps("a\x80" "b"), (std::vector<long>{2, 1}));
    EXPECT_EQ(Steps("\xE2\x82"), (std::vector<long>{2})); // a cut character stops at the NUL
    // Points at the terminator of the literal, where Utf8Next has to stay put instead of running
    // past the end.
    const char* end = &"x"[1];
    EXPECT_EQ(Utf8Next(end), end);
    EXPECT_EQ(Utf8Next(nullptr), nullptr);
}

} // namespace
