// The legacy encoding of the user's language: which one a locale names, where the name comes
// from, and which texts survive a round trip through it (iconv's tables are the reference).

#include "platform/PlatformLegacyText.h"
#include "tests/support/LocaleEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Follows the path from the environment to a converted text: the environment gives a locale name,
// the name gives an encoding, and a PlatformLegacyText built on that encoding answers whether a
// text comes back unchanged. Each step is tested by itself, and one case joins them by building
// the converter without an argument. Environment cases keep a LocaleEnv object alive around the
// calls they check, so the settings must be in place before the name is read.
TEST(PlatformLegacyTextTest, EachLanguageHasItsCodePage)
{
    struct Case {
        const char* mLocale;
        const char* mEncoding;
    };
    // The codeset after the dot does not count: de_DE.UTF-8 is still CP1252. The language alone is
    // not always enough, as zh_CN gives GBK but zh_TW gives BIG5, and the @latin modifier moves
    // Serbian from CP1251 to CP1250. Hindi has no code page here and gets UTF-8, while an empty
    // name is treated like C.
    const Case cases[] = {
        {"de_DE.UTF-8", "CP1252"}, {"en_US", "CP1252"},         {"fr_CA.utf8", "CP1252"},
        {"C", "CP1252"},           {"POSIX", "CP1252"},         {"C.UTF-8", "CP1252"},
        {"", "CP1252"},            {"pl_PL.UTF-8", "CP1250"},   {"cs_CZ", "CP1250"},
        {"ru_RU.UTF-8", "CP1251"}, {"uk_UA", "CP1251"},         {"sr_RS", "CP1251"},
        {"sr_RS@latin", "CP1250"}, {"el_GR.UTF-8", "CP1253"},   {"tr_TR", "CP1254"},
        {"he_IL", "CP1255"},       {"ar_EG.UTF-8", "CP1256"},   {"lt_LT", "CP1257"},
        {"vi_VN", "CP1258"},       {"th_TH.UTF-8", "CP874"},    {"ja_JP.UTF-8", "CP932"},
        {"ja", "CP932"},       {"ko_KR.UTF-8", "CP949"},    {"zh_CN.UTF-8", "GBK"},
        {"zh_SG", "GBK"},          {"zh_TW.UTF-8", "BIG5"},     {"zh_HK", "BIG5"},
        {"hi_IN.UTF-8", "UTF-8"},  {"DE_de", "CP1252"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(PlatformLegacyEncodingFor(c.mLocale), c.mEncoding) << c.mLocale;
    EXPECT_STREQ(PlatformLegacyEncodingFor(nullptr), "CP1252");
}

TEST(PlatformLegacyTextTest, TheLanguageComesFromLcAllThenLcMessagesThenLang)
{
    {
        LocaleEnv env("ja_JP.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8");
        EXPECT_STREQ(PlatformUserLocaleName(), "ja_JP.UTF-8");
    }
    {
        // An empty LC_ALL counts as not set, so the search goes on to the next variable.
        LocaleEnv env("", "de_DE.UTF-8", "ru_RU.UTF-8");
        EXPECT_STREQ(PlatformUserLocaleName(), "de_DE.UTF-8");
    }
    {
        LocaleEnv env(nullptr, nullptr, "ru_RU.UTF-8");
        EXPECT_STREQ(PlatformUserLocaleName(), "ru_RU.UTF-8");
        // Built without an encoding, the converter takes the one of the user's locale, here
        // Russian.
        PlatformLegacyText text;
        EXPECT_STREQ(text.Encoding(), "CP1251");
    }
    LocaleEnv env(nullptr);
    EXPECT_STREQ(PlatformUserLocaleName(), "C");
}

TEST(PlatformLegacyTextTest, TextsSurviveOnlyWhereTheEncodingHoldsThem)
{
    struct Case {
        const char* mEncoding;
        const char* mText;
        bool mSurvives;
    };
    // Survival needs valid UTF-8 input and a place for every character in the encoding; an empty
    // text meets both. Some Shift_JIS tables put a yen sign at the backslash's byte, so the
    // backslash row pins that CP932 keeps ASCII as it is. The literal before "e" is split because
    // a hex escape would take the e as another digit.
    const Case cases[] = {
        {"CP1252", "Cutoff", true},
        {"CP1252", "Grenzfrequenz \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x82\xAC", true}, // äöü €
        {"CP1252", "\xE3\x82\xAB\xE3\x83\x83\xE3\x83\x88", false},               // katakana
        {"CP1252", "Cut\xE2\x86\x92off", false},                                // an arrow
        {"CP932", "\xE3\x82\xAB\xE3\x83\x83\xE3\x83\x88\xE3\x82\xAA\xE3\x83\x95", true},
        {"CP932", "back\\slash and ~", true},
        {"CP932", "Gr\xC3\xBC\xC3\x9F" "e", false},
        {"CP1251", "\xD0\xA7\xD0\xB0\xD1\x81\xD1\x82\xD0\xBE\xD1\x82\xD0\xB0", true}, // Cyrillic
        {"CP1251", "Gr\xC3\xBC\xC3\x9F" "e", false},
        {"UTF-8", "\xE3\x82\xAB any text \xC3\xBC", true},
        {"CP1252", "", true},
        {"CP1252", "broken \xC3", false}, // not UTF-8
        {"UTF-8", "broken \xFF", false},
    };
    for (const Case& c : cases) {
        PlatformLegacyText text(c.mEncoding);
        EXPECT_STREQ(text.Encoding(), c.mEncoding);
        // The length is in bytes, not characters.
        EXPECT_EQ(text.RoundTrips(c.mText, uint32_t(std::strlen(c.mText))), c.mSurvives)
            << c.mEncoding << ": " << c.mText;
    }
    // A long text crosses the converter's buffer.
    std::string longText;
    // This makes 900 bytes of UTF-8 and 600 of CP1252. The two-byte letter in each group lets a
    // buffer border fall inside a character, which must not be taken for broken input.
    for (int i = 0; i < 300; ++i)
        longText += "\xC3\xA4x";
    PlatformLegacyText cp1252("CP1252");
    EXPECT_TRUE(cp1252.RoundTrips(longText.data(), uint32_t(longText.size())));
}

TEST(PlatformLegacyTextTest, AnUnknownEncodingStandsInAsUtf8)
{
    PlatformLegacyText text("NO-SUCH-ENCODING");
    // The replacement is visible to the caller through Encoding(), and the converter stays usable.
    EXPECT_STREQ(text.Encoding(), "UTF-8");
    EXPECT_TRUE(text.RoundTrips("\xE3\x82\xAB", 3));
}

} // namespace
