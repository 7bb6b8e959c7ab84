#include "document/SiNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

struct SiCase {
    const char* mText;
    f32 mValue;
};

// Expected values: the number times the suffix's factor (k 1e3, M 1e6, m 1e-3, u 1e-6,
// n 1e-9, p 1e-12); compared within 4 ulp, since the small factors are single precision.
const SiCase kCases[] = {
    {"1k", 1000.0f},
    {"1K", 1000.0f},
    {"2.2M", 2.2e6f},
    {"10u", 1e-5f},
    {"47n", 47e-9f},
    {"100p", 1e-10f},
    {"-0.5m", -0.0005f},
    {"+3.5", 3.5f},
    {"  .5k", 500.0f},
    {"10 K", 10000.0f},     // a blank between number and suffix
    {"3.5k", 3500.0f},      // the point is "." in every locale
    {"7", 7.0f},
    {"5x", 5.0f},           // an unknown suffix byte gives the bare number
    {"1e3", 1.0f},          // no exponent: the token ends at "e", which is no suffix
    {"1.5.3k", 1.5f},       // the second point ends the token and is no suffix
    {"3,5k", 3.0f},         // a comma is no decimal point and no suffix
    {"7\nk", 7.0f},         // the suffix must stand on the number's line
    {"M", 0.0f},            // a suffix without a number
    {"-", 0.0f},
    {"--5", 0.0f},          // signs that strtod cannot convert
    {"abc", 0.0f},
    {"", 0.0f},
    {nullptr, 0.0f},
};

TEST(SiNumberTest, ParsesNumbersWithSuffixesTheSameInEveryLocale)
{
    std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale))
            continue;
        SCOPED_TRACE(locale);
        for (const SiCase& c : kCases) {
            SCOPED_TRACE(c.mText ? c.mText : "(null)");
            EXPECT_FLOAT_EQ(ParseSiNumber(c.mText), c.mValue);
        }
    }
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
