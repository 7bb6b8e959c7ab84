// Feeds arbitrary bytes to the text decoders, number readers and scanners. Well-formed UTF-8
// must survive UTF-16 and back unchanged and anything else must give nothing; every UTF-16
// input must give well-formed UTF-8; the number readers must agree with the C library in the
// C locale; the scanners must consume their input and line ends must normalise in one pass.

#include "foundation/FormatTemplate.h"
#include "foundation/LByteBuf.h"
#include "foundation/LMemReadStream.h"
#include "foundation/LStr.h"
#include "foundation/LStrBuilder.h"
#include "foundation/NumberText.h"
#include "foundation/StrHelpers.h"
#include "foundation/TextEncoding.h"
#include "foundation/TextScanner.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool IsWellFormed(const LByteBuf& utf8)
{
    if (utf8.Size() == 0)
        return true;
    LByteBuf utf16;
    Utf8ToUtf16(reinterpret_cast<const char*>(utf8.Data()), utf8.Size(), utf16);
    return utf16.Size() != 0;
}

void CheckConversions(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    LByteBuf utf16;
    Utf8ToUtf16(bytes, u32(size), utf16);
    LByteBuf back;
    Utf16ToUtf8(reinterpret_cast<const u16*>(utf16.Data()), utf16.Size() / 2, back);
    if (utf16.Size() != 0)
        Check(back.Size() == size && std::memcmp(back.Data(), data, size) == 0);

    // The same bytes as UTF-16 units.
    std::basic_string<u16> units(size / 2, 0);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    LByteBuf fromUnits;
    Utf16ToUtf8(units.data(), u32(units.size()), fromUnits);
    Check(IsWellFormed(fromUnits));
}

void CheckNumbers(const std::string& text)
{
    const char* s = text.c_str();
    Check(StrToInt(s) == i32(u32(u64(std::strtol(s, nullptr, 10)))));
    f64 ours = StrToDouble(s);
    f64 theirs = std::strtod(s, nullptr);
    if (std::isnan(theirs))
        Check(std::isnan(ours));
    else
        Check(std::memcmp(&ours, &theirs, sizeof ours) == 0);
}

void CheckScanners(const std::string& text)
{
    // Each round reads with the scanner chosen by a byte of the input; a round that consumes
    // nothing steps over one byte, and a zero byte ends the text for the reader.
    LMemReadStream reader(text.data(), text.size());
    LStrBuilder sink;
    for (u32 round = 0; reader.Remaining() > 0; ++round) {
        u64 before = reader.Remaining();
        i32 value;
        u32 codePoint;
        LStr word;
        switch (text[round % text.size()] & 7) {
        case 0: ReadInt(reader, value); break;
        case 1: ReadIntInLine(reader, value); break;
        case 2: ReadWord(reader, sink); break;
        case 3: ReadWordStr(reader, word); break;
        case 4: ReadLine(reader, sink); break;
        case 5: SkipLineEnd(reader); break;
        case 6: ReadNumberToken(reader, sink); break;
        default: ReadUtf8Char(reader, codePoint); break;
        }
        Check(reader.Remaining() <= before);
        u8 c;
        if (reader.Remaining() == before && !reader.ReadChar(c))
            break;
        if (sink.Length() > 4096)
            sink.Clear();
    }
    LMemReadStream rest(text.data(), text.size());
    LStrBuilder trimmed;
    ReadTrimmedText(rest, trimmed);
    Check(trimmed.Length() <= text.size());

    LStr in(text.data(), u32(text.size()));
    LStr once = NormalizeLineEnds(in, "\n");
    Check(std::strchr(once.CStr(), '\r') == nullptr);
    LStr twice = NormalizeLineEnds(once, "\n");
    Check(twice.Rep() == once.Rep());
}

void CheckTemplate(const std::string& text)
{
    const char* const args[] = {"zero", nullptr, "\xC3\xA9"};
    LStr out = FormatTemplate(text.c_str(), args, 3);
    LByteBuf in;
    Utf8ToUtf16(text.c_str(), in);
    if (in.Size() != 0) {
        LByteBuf result;
        result.Assign(out.CStr(), out.Length());
        Check(IsWellFormed(result));
    }
    Check(StrEqUnicodeNoCase(text.c_str(), text.c_str()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckConversions(data, size);
    std::string text(reinterpret_cast<const char*>(data), size);
    CheckNumbers(text);
    CheckTemplate(text);
    if (!text.empty())
        CheckScanners(text);
    return 0;
}
