// Text resources: the whole resource as one UTF-8 string, without a byte order mark.

#include "framework/LTextRes.h"

#include "framework/LResFile.h"
#include "tests/framework/ResTestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The resource type used for the lookups that are meant to succeed; it matches the "TTXT" that the
// tests write into the file.
const u32 kTxt = FourCC("TTXT");

// Takes the length from the string itself, so a comparison also covers bytes that would follow an
// embedded zero.
std::string Str(const LStr& s)
{
    return std::string(s.CStr(), s.Length());
}

using LTextResTest = ResFileFixture;

TEST_F(LTextResTest, TheTextComesWithoutItsByteOrderMark)
{
    // Longer than one 256-byte read, with a multi-byte character across the first boundary.
    std::string body = std::string(255, 'a') + "\xC3\xA4" + std::string(300, 'b') + "\n";
    struct Case {
        const char* mName;
        std::string mBytes;
        std::string mText;
    };
    // Counted from the start of the resource, only PLAIN splits the two-byte character: its bytes
    // lie at offsets 255 and 256. In BOM the three bytes of the mark push them to 258 and 259.
    const Case cases[] = {
        {"BOM", "\xEF\xBB\xBF" + body, body},
        {"PLAIN", body, body},
        {"HALFBOM", "\xEF\xBB" "A", "\xEF\xBB" "A"}, // not a mark: kept
        {"ONLYBOM", "\xEF\xBB\xBF", ""},
        {"EMPTY", "", ""},
    };
    // The bytes are picked by index, while the loop below looks resources up by name, so both
    // lists must keep the same order.
    ASSERT_EQ(OpenTestResFile(kSystemResFile, {{"TTXT", 1, "BOM", cases[0].mBytes},
                                               {"TTXT", 2, "PLAIN", cases[1].mBytes},
                                               {"TTXT", 3, "HALFBOM", cases[2].mBytes},
                                               {"TTXT", 4, "ONLYBOM", cases[3].mBytes},
                                               {"TTXT", 5, "EMPTY", cases[4].mBytes}}),
              kResFileOk);
    LResFile source(kSystemResFile);
    for (const Case& c : cases) {
        LTextRes text(LResId(c.mName), &source, kTxt);
        EXPECT_EQ(Str(text.Text()), c.mText) << c.mName;
    }
}

TEST_F(LTextResTest, AMissingResourceLeavesTheTextEmpty)
{
    ASSERT_EQ(OpenTestResFile(kSystemResFile, {{"TTXT", 1, "T", "text"}}), kResFileOk);
    LResFile source(kSystemResFile);
    EXPECT_TRUE(LTextRes(LResId("OTHER"), &source, kTxt).Text().IsEmpty());
    // The name exists, but only under TTXT: the type is part of the lookup.
    EXPECT_TRUE(LTextRes(LResId("T"), &source, FourCC("TRAW")).Text().IsEmpty());
    EXPECT_TRUE(LTextRes(LResId("T"), nullptr, kTxt).Text().IsEmpty()) << "no chain";
    // Number 1 is the resource named "T". Finding it shows that the empty results above do not
    // come from an unreadable file.
    EXPECT_EQ(Str(LTextRes(LResId(1), &source, kTxt).Text()), "text");
}

} // namespace
