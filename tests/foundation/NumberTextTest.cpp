#include "foundation/NumberText.h"

#include "foundation/LCharSink.h"
#include "foundation/LStrBuilder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

namespace {

// Runs body in the C locale and again in a German one (decimal comma, "." grouping), which
// must not change a single character; the German run is left out where that locale is not
// installed.
void InEveryLocale(const std::function<void()>& body)
{
    std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"C", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_ALL, name))
            continue;
        SCOPED_TRACE(name);
        body();
    }
    std::setlocale(LC_ALL, saved.c_str());
}

const f64 kNaN = std::numeric_limits<f64>::quiet_NaN();
const f64 kInf = std::numeric_limits<f64>::infinity();

TEST(NumberTextTest, FormatFloatTable)
{
    // Expected texts are those of C printf "%.*f" in the C locale, trimmed as documented.
    struct Case {
        u32 decimals;
        f64 value;
        const char* text;
    };
    const Case cases[] = {
        {2, 2.5, "2.5"},
        {3, 2.5, "2.5"},
        {3, 12.0, "12"},
        {2, 0.004, "0"},
        {2, -0.004, "0"},    // "-0.00" trims to "-0", which becomes "0"
        {1, -0.04, "0"},
        {1, -0.0, "0"},
        {0, -0.0, "-0"},     // no point: the minus zero stays as printf wrote it
        {0, -0.4, "-0"},
        {0, 2.5, "2"},       // ties of the binary value round to even
        {0, 3.5, "4"},
        {2, 0.125, "0.12"},
        {2, 0.375, "0.38"},
        {2, 1.005, "1"},     // 1.005 is 1.00499999999999989... in binary
        {1, 2.0, "2"},
        {1, -2.25, "-2.2"},
        {20, 0.5, "0.5"},    // decimals beyond 15 are taken as 15
        {20, 0.1, "0.1"},
        {15, 0.1 + 0.2, "0.3"},
        {17, 0.1 + 0.2, "0.3"},
        {15, 1e-15, "0.000000000000001"},
        {15, 1e-16, "0"},
        {15, -1e-16, "0"},
        {15, 5e-324, "0"},   // the smallest subnormal
        {0, 1e15, "1000000000000000"},
        {3, 123456789.125, "123456789.125"},
        {15, -1.5, "-1.5"},
        {4, kInf, "inf"},
        {4, -kInf, "-inf"},
        {4, kNaN, "nan"},
        {4, -kNaN, "-nan"},
    };
    InEveryLocale([&] {
        for (const Case& c : cases)
            EXPECT_STREQ(FormatFloat(c.decimals, c.value).CStr(), c.text)
                << "decimals " << c.decimals << " value " << c.value;
    });
}

TEST(NumberTextTest, FormatFloatWritesTheLargestDoubleInFull)
{
    InEveryLocale([] {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.0f", DBL_MAX);
        LStr text = FormatFloat(15, DBL_MAX);
        EXPECT_EQ(text.Length(), 309u);
        EXPECT_STREQ(text.CStr(), expected);
        EXPECT_EQ(std::string(FormatFloat(3, -DBL_MAX).CStr()), std::string("-") + expected);
    });
}

TEST(NumberTextTest, FormatFixedKeepsEveryDecimal)
{
    struct Case {
        u32 decimals;
        f64 value;
        const char* text;
    };
    const Case cases[] = {
        {2, 1.0, "1.00"},
        {0, 1.5, "2"},
        {3, -0.0, "-0.000"},
        {2, -0.004, "-0.00"},
        {20, 0.5, "0.50000000000000000000"},
        {20, 0.1, "0.10000000000000000555"}, // the exact binary value of 0.1
        {1, kInf, "inf"},
        {1, kNaN, "nan"},
    };
    InEveryLocale([&] {
        for (const Case& c : cases)
            EXPECT_STREQ(FormatFixed(c.decimals, c.value).CStr(), c.text)
                << "decimals " << c.decimals << " value " << c.value;
    });
}

TEST(NumberTextTest, FormatFixedWithMoreDecimalsThanADoubleHas)
{
    // 2^-1074 needs exactly 1074 decimals; every decimal beyond is 0.
    LStr text = FormatFixed(1100, 5e-324);
    ASSERT_EQ(text.Length(), 2u + 1100u);
    char expected[1200];
    std::snprintf(expected, sizeof expected, "%.1100f", 5e-324);
    EXPECT_STREQ(text.CStr(), expected);
    EXPECT_STREQ(FormatFixed(1100, kInf).CStr(), "inf");
}

TEST(NumberTextTest, FormatHexTable)
{
    struct Case {
        u64 value;
        bool prefix;
        bool upper;
        u32 minDigits;
        const char* text;
    };
    const Case cases[] = {
        {255, false, false, 0, "ff"},
        {255, true, true, 4, "0x00FF"},
        {255, true, false, 1, "0xff"},
        {0, false, false, 0, "0"},
        {0, true, true, 1, "0x0"},
        {0, false, false, 3, "000"},
        {0x1234, false, true, 2, "1234"}, // the minimum never cuts
        {0xABCDEF, false, false, 0, "abcdef"},
        // The largest values keep all their digits.
        {UINT64_MAX, true, true, 0, "0xFFFFFFFFFFFFFFFF"},
        {UINT64_MAX, false, false, 0, "ffffffffffffffff"},
        {0x8000000000000000, true, false, 0, "0x8000000000000000"},
        {0x123456789ABCDEF0, true, true, 20, "0x0000123456789ABCDEF0"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FormatHex(c.value, c.prefix, c.upper, c.minDigits).CStr(), c.text) << c.text;
    EXPECT_EQ(std::string(FormatHex(1, true, true, 70).CStr()), "0x" + std::string(69, '0') + "1");
}

TEST(NumberTextTest, IntegersAreWrittenInFull)
{
    struct Case {
        i64 value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {-1, "-1"},
        {1234567, "1234567"}, // no grouping in any locale
        {INT64_MAX, "9223372036854775807"},
        {INT64_MIN, "-9223372036854775808"},
    };
    InEveryLocale([&] {
        for (const Case& c : cases) {
            EXPECT_STREQ(FormatInt(c.value).CStr(), c.text);
            LStrBuilder sink;
            sink.Append("n=", 2);
            WriteInt(c.value, sink);
            EXPECT_EQ(std::string(sink.CStr()), std::string("n=") + c.text);
        }
    });
}

TEST(NumberTextTest, WriteIntIntoABoundedSinkIsCut)
{
    char buffer[4];
    LCharSink sink(buffer, sizeof buffer);
    WriteInt(-12345, sink);
    EXPECT_STREQ(sink.CStr(), "-12");
    EXPECT_TRUE(sink.HasError());
}

TEST(NumberTextTest, StrToIntTable)
{
    // Expected values are strtol's (base 10, 64-bit long) cut to 32 bits.
    struct Case {
        const char* text;
        i32 value;
    };
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"42", 42},
        {"  \t\n-17", -17},
        {"+8", 8},
        {"12abc", 12},
        {"1.9", 1},
        {"1,9", 1},
        {"- 5", 0},
        {"--5", 0},
        {"abc", 0},
        {"0x1F", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MIN},                // wraps in the cut to 32 bits
        {"4294967297", 1},
        {"9223372036854775807", -1},
        {"99999999999999999999", -1},             // saturates at LONG_MAX, then the cut
        {"-99999999999999999999", 0},             // LONG_MIN cut to 32 bits
        {"\xC2\xA0" "5", 0},                      // a no-break space is not a blank
    };
    InEveryLocale([&] {
        for (const Case& c : cases)
            EXPECT_EQ(StrToInt(c.text), c.value) << (c.text ? c.text : "(null)");
    });
}

TEST(NumberTextTest, StrToDoubleTable)
{
    // Expected values are those of strtod in the C locale.
    struct Case {
        const char* text;
        f64 value;
    };
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"1.5", 1.5},
        {"  -2.25e2x", -225},
        {"+.5", 0.5},
        {"5.", 5},
        {"1,5", 1},          // a comma ends the number in every locale
        {"1e", 1},
        {"1e+", 1},
        {"-", 0},
        {"--1", 0},          // one sign only
        {"+-1", 0},
        {"0x-1", 0},         // the "0" converts
        {".", 0},
        {"abc", 0},
        {"0x1.8p1", 3},
        {"-0X10", -16},
        {"0x", 0},
        {"0xg", 0},
        {"1e400", HUGE_VAL},
        {"-1e400", -HUGE_VAL},
        {"123456789e301", HUGE_VAL},
        {"0.000001e-320", 0},
        {"1e-400", 0},
        {"0x1p99999", HUGE_VAL},
        {"0x1p-99999", 0},
        {"4.9406564584124654e-324", 5e-324},
        {"inf", kInf},
        {"-Infinity", -kInf},
        {"0.1", 0.1},
    };
    InEveryLocale([&] {
        for (const Case& c : cases)
            EXPECT_EQ(StrToDouble(c.text), c.value) << (c.text ? c.text : "(null)");
        EXPECT_TRUE(std::isnan(StrToDouble("nan")));
        EXPECT_TRUE(std::isnan(StrToDouble(" NaN(123)")));
        EXPECT_TRUE(std::signbit(StrToDouble("-0")));
        EXPECT_TRUE(std::signbit(StrToDouble("-1e-400")));
    });
}

} // namespace
