#include "foundation/NumberText.h"

#include "foundation/LStrBuilder.h"
#include "foundation/LTextSink.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Any double is a multiple of 2^-1074, so its exact fixed form has at most 1074 decimals;
// digits asked for beyond that are zeros.
constexpr u32 kExactDecimals = 1074;
// Sign, 309 integer digits of the largest double, the point and the decimals.
constexpr u32 kFixedBufferSize = 1 + 309 + 1 + kExactDecimals + 8;

bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Skips the leading blanks and one optional sign, as strtol and strtod do; negative tells
// whether the sign was "-".
const char* SkipBlanksAndSign(const char* p, bool& negative)
{
    while (IsBlank(*p))
        ++p;
    negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    return p;
}

// "%.*f" of value into buffer (kFixedBufferSize bytes) with min(decimals, kExactDecimals)
// decimals; returns the length.
u32 PrintFixed(char* buffer, f64 value, u32 decimals)
{
    int precision = int(decimals < kExactDecimals ? decimals : kExactDecimals);
    std::to_chars_result r =
        std::to_chars(buffer, buffer + kFixedBufferSize, value, std::chars_format::fixed, precision);
    return u32(r.ptr - buffer);
}

void AppendZeros(LTextSink& sink, u64 n)
{
    static const char zeros[] = "0000000000000000000000000000000000000000000000000000000000000000";
    while (n > 0 && !sink.HasError()) {
        u32 k = n < 64 ? u32(n) : 64;
        sink.Append(zeros, k);
        n -= k;
    }
}

// Whether a number that from_chars found out of range is too large (rather than too small)
// for a double: the place of its first significant digit plus its exponent decide.
bool IsOverflow(const char* p, const char* end, bool hex)
{
    const char exponentMark = hex ? 'p' : 'e';
    i64 integerDigits = 0; // significant digits before the point
    i64 leadingZeros = 0;  // zeros after the point before the first significant digit
    bool significant = false;
    bool point = false;
    for (; p < end && Lower(*p) != exponentMark; ++p) {
        if (*p == '.') {
            point = true;
        } else if (significant || *p != '0') {
            significant = true;
            if (!point)
                ++integerDigits;
        } else if (point) {
            ++leadingZeros;
        }
    }
    i64 exponent = 0;
    if (p < end) {
        ++p;
        bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        for (; p < end && IsDigit(*p); ++p) {
            if (exponent < 1000000000)
                exponent = exponent * 10 + (*p - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    i64 digitScale = hex ? 4 : 1;
    i64 magnitude = integerDigits > 0 ? integerDigits * digitScale : -(leadingZeros + 1) * digitScale;
    return magnitude + exponent > 0;
}

} // namespace

void WriteInt(i64 value, LTextSink& sink)
{
    char buffer[24];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    sink.Append(buffer, u32(r.ptr - buffer));
}

LStr FormatInt(i64 value)
{
    char buffer[24];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return LStr(buffer, u32(r.ptr - buffer));
}

LStr FormatHex(u64 value, bool withPrefix, bool upperCase, u32 minDigits)
{
    const char* digitChars = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[16];
    u32 n = 0;
    do {
        digits[15 - n++] = digitChars[value & 0xF];
        value >>= 4;
    } while (value);
    LStrBuilder text;
    if (withPrefix)
        text.Append("0x", 2);
    if (minDigits > n)
        AppendZeros(text, minDigits - n);
    text.Append(digits + 16 - n, n);
    return LStr(text.CStr(), text.Length());
}

LStr FormatFixed(u32 decimals, f64 value)
{
    char buffer[kFixedBufferSize];
    u32 length = PrintFixed(buffer, value, decimals);
    if (decimals <= kExactDecimals || !std::isfinite(value))
        return LStr(buffer, length);
    LStrBuilder text;
    text.Append(buffer, length);
    AppendZeros(text, decimals - kExactDecimals);
    return LStr(text.CStr(), text.Length());
}

LStr FormatFloat(u32 decimals, f64 value)
{
    char buffer[kFixedBufferSize];
    u32 length = PrintFixed(buffer, value, decimals < 15 ? decimals : 15);
    if (std::memchr(buffer, '.', length)) {
        while (buffer[length - 1] == '0')
            --length;
        if (buffer[length - 1] == '.')
            --length;
        if (length == 2 && buffer[0] == '-' && buffer[1] == '0')
            return LStr("0");
    }
    return LStr(buffer, length);
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

i32 StrToInt(const char* text)
{
    if (!text)
        return 0;
    bool negative = false;
    const char* p = SkipBlanksAndSign(text, negative);
    // strtol's long is 64 bits: it saturates there, and the result is then cut to 32 bits.
    const u64 limit = negative ? u64(1) << 63 : (u64(1) << 63) - 1;
    u64 magnitude = 0;
    for (; IsDigit(*p); ++p) {
        u64 digit = u64(*p - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    u64 value = negative ? 0 - magnitude : magnitude;
    return i32(u32(value));
}

f64 StrToDouble(const char* text)
{
    if (!text)
        return 0;
    bool negative = false;
    const char* p = SkipBlanksAndSign(text, negative);
    const char* end = p + std::strlen(p);
    bool hex = p[0] == '0' && Lower(p[1]) == 'x';
    const char* number = hex ? p + 2 : p;
    f64 value = 0;
    std::from_chars_result r = std::from_chars(
        number, end, value, hex ? std::chars_format::hex : std::chars_format::general);
    // from_chars takes a "-" of its own, which strtod does not allow after the sign or "0x".
    if (*number == '-')
        r.ec = std::errc::invalid_argument;
    if (r.ec == std::errc::invalid_argument) {
        // "0x" without hexadecimal digits converts its "0"; anything else converts nothing.
        if (!hex)
            return 0;
        value = 0;
    } else if (r.ec == std::errc::result_out_of_range) {
        value = IsOverflow(number, r.ptr, hex) ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}
