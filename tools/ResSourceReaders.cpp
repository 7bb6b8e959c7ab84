/*
 * Converts the source bytes of one resource into the bytes to be stored, with one reader for each
 * kind of source. String lists and layouts are cut into lines by SplitLines, checked by
 * CheckLineBytes and packed by PutStrList, string lists after Unescape. Plain text is only
 * checked, a PNG only by its signature, and raw data is copied as it is. On bad input a reader
 * returns false with a message built by SourceMessage and leaves out untouched.
 */
#include "tools/ResSourceReaders.h"

#include "foundation/NumberText.h"
#include "platform/PlatformResFileFormat.h"

#include <cstring>

namespace {

struct SourceLine {
    size_t mNumber; // 1-based
    std::string mText; // without its line end
};

// Splits on LF; a CR right before the LF belongs to the line end. A final line end does not
// start another line. A leading byte order mark is dropped.
std::vector<SourceLine> SplitLines(const ResBytes& source)
{
    std::vector<SourceLine> lines;
    size_t start = 0;
    if (source.size() >= 3 && source[0] == 0xEF && source[1] == 0xBB && source[2] == 0xBF)
        start = 3;
    size_t number = 1;
    while (start < source.size()) {
        size_t end = start;
        while (end < source.size() && source[end] != '\n')
            ++end;
        // A CR is removed only together with an LF: a last line "a\r" without one keeps it, and
        // CheckLineBytes then refuses it.
        size_t textEnd = end;
        if (end < source.size() && textEnd > start && source[textEnd - 1] == '\r')
            --textEnd;
        lines.push_back({number, std::string(source.begin() + long(start),
                                             source.begin() + long(textEnd))});
        ++number;
        start = end + 1;
    }
    return lines;
}

// Refuses NUL bytes, stray CRs and bytes that are not UTF-8 in one line of a source.
bool CheckLineBytes(const std::string& path, const SourceLine& line, std::string& error)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(line.mText.data());
    size_t size = line.mText.size();
    if (std::memchr(bytes, 0, size)) {
        error = SourceMessage(path, line.mNumber, "a NUL byte; resource texts cannot hold one");
        return false;
    }
    if (std::memchr(bytes, '\r', size)) {
        error = SourceMessage(path, line.mNumber,
                              "a carriage return inside the line (write it as \\r in a string "
                              "list)");
        return false;
    }
    size_t valid = ValidUtf8Prefix(bytes, size);
    if (valid != size) {
        error = SourceMessage(path, line.mNumber,
                              "not UTF-8 at byte " + std::to_string(valid + 1) + " of the line");
        return false;
    }
    return true;
}

// Replaces the escapes of one string-list line.
bool Unescape(const std::string& path, const SourceLine& line, std::string& out,
              std::string& error)
{
    const std::string& text = line.mText;
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (i + 1 == text.size()) {
            error = SourceMessage(path, line.mNumber,
                                  "a backslash at the end of the line (write \\\\ for one)");
            return false;
        }
        char e = text[++i];
        switch (e) {
        case '\\': out.push_back('\\'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case '#': out.push_back('#'); break;
        case 'e': break; // stands for nothing: a line "\e" is an empty string
        case 'x': {
            // A missing digit counts as -1, so "\x4" at the end of a line is refused without
            // reading past the text.
            int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) {
                error = SourceMessage(path, line.mNumber, "\\x needs two hexadecimal digits");
                return false;
            }
            // For "\x41" this is 4 * 16 + 1 = 65, the letter A.
            int value = high * 16 + low;
            if (value == 0) {
                error = SourceMessage(path, line.mNumber,
                                      "\\x00: a string cannot hold a NUL byte");
                return false;
            }
            out.push_back(char(value));
            i += 2;
            break;
        }
        default:
            error = SourceMessage(path, line.mNumber,
                                  std::string("unknown escape \\") + e +
                                      " (known: \\\\ \\n \\r \\t \\# \\e \\xHH)");
            return false;
        }
    }
    // \xHH can build a character byte by byte, so validity is known only for the finished string:
    // "\xC3\xA9" passes as one character, "\xC3" alone fails.
    if (ValidUtf8Prefix(reinterpret_cast<const uint8_t*>(out.data()), out.size()) !=
        out.size()) {
        error = SourceMessage(path, line.mNumber, "the escapes make the string invalid UTF-8");
        return false;
    }
    return true;
}

// Stores a big-endian 16-bit count, then each string with a closing NUL: {"a", "bc"} becomes 00 02
// 61 00 62 63 00. Callers must keep the count within 65535 and the strings free of NUL bytes,
// since a NUL inside one would read as its end.
void PutStrList(const std::vector<std::string>& strings, ResBytes& out)
{
    static_assert(kResStrListCountSize == 2);
    out.clear();
    out.push_back(uint8_t(strings.size() >> 8));
    out.push_back(uint8_t(strings.size()));
    for (const std::string& s : strings) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    }
}

bool IsSectionLine(const std::string& text)
{
    return text.size() >= 2 && text[0] == '@' && text[1] == '@';
}

} // namespace

std::string SourceMessage(const std::string& path, size_t line, const std::string& message)
{
    if (line == 0)
        return path + ": " + message;
    return path + ":" + std::to_string(line) + ": " + message;
}

// Returns the offset where the first bad or cut-off sequence starts, or size when all is valid.
// The lead byte gives the number of bytes to follow and the smallest value that needs that length.
size_t ValidUtf8Prefix(const uint8_t* bytes, size_t size)
{
    size_t i = 0;
    while (i < size) {
        uint8_t b = bytes[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        uint32_t min;
        uint32_t value;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, value = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, value = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, value = b & 0x07;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up.
            return i;
        }
        // The sequence takes extra + 1 bytes; with two left and extra = 2, the last one is
        // missing.
        if (size - i <= extra)
            return i;
        for (size_t k = 1; k <= extra; ++k) {
            uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return i;
            value = (value << 6) | (next & 0x3F);
        }
        // Refuses values written longer than needed, those above the Unicode range and UTF-16
        // surrogates. C0 AF, for instance, decodes to 0x2F, below its minimum of 0x80.
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return i;
        i += extra + 1;
    }
    return size;
}

bool ReadStrListSource(const std::string& path, const ResBytes& source, ResBytes& out,
                       std::string& error)
{
    std::vector<std::string> strings;
    std::string text;
    for (const SourceLine& line : SplitLines(source)) {
        // Looks at the raw text, before escapes are replaced, so a string that starts with '#' has
        // to be written with "\#" and an empty one as "\e".
        if (line.mText.empty() || line.mText[0] == '#')
            continue;
        if (!CheckLineBytes(path, line, error))
            return false;
        // Also tested on the raw text, so a final \x20 or \t passes while an invisible blank does
        // not.
        char last = line.mText.back();
        if (last == ' ' || last == '\t') {
            error = SourceMessage(path, line.mNumber,
                                  "a blank at the end of the line (write a meant one as \\x20 "
                                  "or \\t)");
            return false;
        }
        if (!Unescape(path, line, text, error))
            return false;
        // The count is stored in 16 bits. Checking before the push lets the list reach the limit
        // but not pass it.
        if (strings.size() == kResStrListMaxCount) {
            error = SourceMessage(path, line.mNumber, "more than 65535 strings");
            return false;
        }
        strings.push_back(text);
    }
    // A source without strings is valid and gives just the two count bytes 00 00.
    PutStrList(strings, out);
    return true;
}

bool ReadLayoutSource(const std::string& path, const ResBytes& source, ResBytes& out,
                      std::string& error)
{
    std::vector<std::string> scripts;
    // Stays 0 for an empty source, and the message after the loop then carries no line number.
    size_t lastLine = 0;
    for (const SourceLine& line : SplitLines(source)) {
        lastLine = line.mNumber;
        // Tested first, since a line starting with "@@" opens a section even inside a script. Its
        // label is not stored.
        if (IsSectionLine(line.mText)) {
            if (line.mText.size() > 2 && line.mText[2] != ' ') {
                error = SourceMessage(path, line.mNumber,
                                      "a section line is \"@@\" or \"@@ label\"");
                return false;
            }
            if (scripts.size() == 3) {
                error = SourceMessage(path, line.mNumber,
                                      "a fourth \"@@\" section; a layout has three scripts "
                                      "(declarations, size, placement)");
                return false;
            }
            scripts.emplace_back();
            continue;
        }
        // Empty lines and '#' lines are dropped only before the first section; inside one they are
        // part of the script.
        if (scripts.empty()) {
            if (line.mText.empty() || line.mText[0] == '#')
                continue;
            error = SourceMessage(path, line.mNumber,
                                  "text before the first \"@@\" section line");
            return false;
        }
        if (!CheckLineBytes(path, line, error))
            return false;
        // SplitLines took the line end off; adding LF turns CRLF sources into LF and ends the last
        // line too.
        scripts.back() += line.mText;
        scripts.back() += '\n';
    }
    // A fourth section was refused in the loop, so this catches too few.
    if (scripts.size() != 3) {
        error = SourceMessage(path, lastLine,
                              "a layout needs three \"@@\" sections (declarations, size, "
                              "placement); found " +
                                  std::to_string(scripts.size()));
        return false;
    }
    PutStrList(scripts, out);
    return true;
}

bool ReadTextSource(const std::string& path, const ResBytes& source, ResBytes& out,
                    std::string& error)
{
    size_t start = 0;
    if (source.size() >= 3 && source[0] == 0xEF && source[1] == 0xBB && source[2] == 0xBF)
        start = 3;
    size_t valid = start + ValidUtf8Prefix(source.data() + start, source.size() - start);
    // The search stops where valid UTF-8 ends, so the earlier of the two problems is the one
    // reported.
    const void* nul = std::memchr(source.data(), 0, valid);
    size_t bad = nul ? size_t(static_cast<const uint8_t*>(nul) - source.data()) : valid;
    if (bad != source.size()) {
        size_t line = 1;
        for (size_t i = 0; i < bad; ++i)
            line += source[i] == '\n';
        error = SourceMessage(path, line, nul ? "a NUL byte; resource texts cannot hold one"
                                              : "not UTF-8");
        return false;
    }
    // Kept byte for byte, line ends and a byte order mark included.
    out = source;
    return true;
}

bool ReadPngSource(const std::string& path, const ResBytes& source, ResBytes& out,
                   std::string& error)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size test comes first so that memcmp stays within a short source.
    if (source.size() < sizeof kSignature ||
        std::memcmp(source.data(), kSignature, sizeof kSignature) != 0) {
        error = SourceMessage(path, 0, "not a PNG file (it does not start with the PNG "
                                       "signature)");
        return false;
    }
    out = source;
    return true;
}

// Cannot refuse a source; path and error are there only to match the SourceReader signature.
bool ReadRawSource(const std::string&, const ResBytes& source, ResBytes& out, std::string&)
{
    out = source;
    return true;
}
