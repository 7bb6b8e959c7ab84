/*
 * Turns manifest lines into resource items with their source bytes already converted and checked.
 * ReadManifests calls ReadManifest for each path, which loads the file and hands its text to
 * ReadManifestText; there each line is split, its type looked up in kTypes, its number and name
 * validated, and its source read, converted by the type's reader and passed to
 * CheckResourceSyntax. Clashes within one manifest are caught while its lines are read, those
 * between manifests when the lists are joined. The first problem stops the run.
 */
#include "tools/ResManifest.h"

#include "tools/ResSourceReaders.h"
#include "tools/ResSyntaxCheck.h"

#include "platform/PlatformResFileFormat.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using SourceReader = bool (*)(const std::string&, const ResBytes&, ResBytes&, std::string&);

// Pairs a type's four-character text with the function that turns its source bytes into the stored
// bytes; types with the same source syntax share a reader.
struct TypeRule {
    const char* mType;
    SourceReader mReader;
};

// The resource types the system reads, and how each one's source is read.
constexpr TypeRule kTypes[] = {
    {"CST#", ReadStrListSource}, {"TMNB", ReadStrListSource}, {"TMNU", ReadStrListSource},
    {"TLYO", ReadLayoutSource},  {"TTXT", ReadTextSource},    {"TRAW", ReadRawSource},
    {"TPNG", ReadPngSource},
};

const TypeRule* FindType(const std::string& type)
{
    for (const TypeRule& rule : kTypes) {
        if (type == rule.mType)
            return &rule;
    }
    return nullptr;
}

// Packs the characters with the first in the high byte: "TTXT" becomes 0x54545854. The text must
// have four characters, which holds because the caller passes only types FindType has accepted.
uint32_t TypeCode(const std::string& type)
{
    return (uint32_t(uint8_t(type[0])) << 24) | (uint32_t(uint8_t(type[1])) << 16) |
           (uint32_t(uint8_t(type[2])) << 8) | uint32_t(uint8_t(type[3]));
}

// Runs of blanks and tabs count as one separator, so no field is ever empty and fields[0][0] can
// be read once there is a field. There is no quoting: a file name with a blank in it splits into
// two fields.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
// unsigned, they fail the second.
bool IsNameByte(char c)
{
    return c > ' ' && c < 0x7F;
}

struct Seen {
    uint32_t mType;
    uint32_t mNumber;
    std::string mName;
    size_t mLine;
};

} // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::error_code ec;
    // Opening a directory as a stream can succeed on some systems, so it is refused up front.
    if (std::filesystem::is_directory(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ReadManifest(const std::string& path, std::vector<ResItem>& items,
                  std::vector<std::string>& inputs, std::string& error)
{
    inputs.push_back(path);
    std::vector<uint8_t> text;
    if (!ReadWholeFile(path, text)) {
        error = SourceMessage(path, 0, "cannot read the manifest");
        return false;
    }
    // Empty for a bare file name, which leaves the sources relative to the working directory.
    std::string folder = std::filesystem::path(path).parent_path().string();
    return ReadManifestText(path, text, folder, items, inputs, error);
}

bool ReadManifests(const std::vector<std::string>& paths, std::vector<ResItem>& items,
                   std::vector<std::string>& inputs, std::string& error)
{
    // Grows in step with items and is indexed alike, so items must be empty on entry.
    std::vector<std::string> from; // the manifest of each item
    for (const std::string& path : paths) {
        std::vector<ResItem> more;
        if (!ReadManifest(path, more, inputs, error))
            return false;
        // Compares only with items of earlier manifests; more is joined after the whole loop, and
        // ReadManifestText has already refused duplicates within it.
        for (const ResItem& item : more) {
            for (size_t i = 0; i < items.size(); ++i) {
                const ResItem& other = items[i];
                // Within one type, an equal number or an equal name is enough for a clash: 5 "a"
                // clashes with 5 "b" and also with 6 "a".
                if (other.mType != item.mType ||
                    (other.mNumber != item.mNumber && other.mName != item.mName))
                    continue;
                const std::string type{char(item.mType >> 24), char(item.mType >> 16),
                                       char(item.mType >> 8), char(item.mType)};
                error = SourceMessage(path, 0,
                                      "'" + type + "' number " + std::to_string(item.mNumber) +
                                          " \"" + item.mName + "\" clashes with number " +
                                          std::to_string(other.mNumber) + " \"" + other.mName +
                                          "\" of " + from[i]);
                return false;
            }
        }
        for (ResItem& item : more) {
            items.push_back(std::move(item));
            from.push_back(path);
        }
    }
    return true;
}

bool ReadManifestText(const std::string& path, const std::vector<uint8_t>& text,
                      const std::string& folder, std::vector<ResItem>& items,
                      std::vector<std::string>& inputs, std::string& error)
{
    std::vector<Seen> seen;
    size_t lineNumber = 0;
    size_t start = 0;
    if (text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF)
        start = 3; // a byte order mark
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\n')
            ++end;
        std::string line(text.begin() + long(start), text.begin() + long(end));
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields = SplitFields(line);
        // A '#' starts a comment only at the front of the first field; further along it belongs to
        // a field.
        if (fields.empty() || fields[0][0] == '#')
            continue;
        if (fields.size() != 4) {
            error = SourceMessage(path, lineNumber,
                                  "expected four fields: TYPE NUMBER NAME FILE");
            return false;
        }
        const std::string& type = fields[0];
        const TypeRule* rule = FindType(type);
        if (!rule) {
            error = SourceMessage(path, lineNumber,
                                  "unknown resource type '" + type +
                                      "' (known: CST# TMNB TMNU TLYO TTXT TRAW TPNG)");
            return false;
        }
        const std::string& numberText = fields[1];
        uint32_t number = 0;
        auto parsed =
            std::from_chars(numberText.data(), numberText.data() + numberText.size(), number);
        // from_chars takes no sign and no leading blank and reports overflow through ec; the
        // pointer test refuses leftovers, as in "12x".
        if (parsed.ec != std::errc() || parsed.ptr != numberText.data() + numberText.size()) {
            error = SourceMessage(path, lineNumber,
                                  "the resource number '" + numberText +
                                      "' is not a decimal number from 0 to 4294967295");
            return false;
        }
        const std::string& name = fields[2];
        if (name.size() > kResMaxNameLength) {
            error = SourceMessage(path, lineNumber, "the name is longer than 255 bytes");
            return false;
        }
        for (char c : name) {
            if (!IsNameByte(c)) {
                error = SourceMessage(path, lineNumber,
                                      "the name may hold printable ASCII characters only");
                return false;
            }
        }
        uint32_t code = TypeCode(type);
        // Compares parsed numbers, so "7" and "007" of one type clash.
        for (const Seen& other : seen) {
            if (other.mType != code)
                continue;
            if (other.mNumber == number) {
                error = SourceMessage(path, lineNumber,
                                      "'" + type + "' number " + numberText +
                                          " is used already on line " +
                                          std::to_string(other.mLine));
                return false;
            }
            if (other.mName == name) {
                error = SourceMessage(path, lineNumber,
                                      "'" + type + "' \"" + name +
                                          "\" is named already on line " +
                                          std::to_string(other.mLine));
                return false;
            }
        }
        seen.push_back({code, number, name, lineNumber});

        // An absolute path in the fourth field replaces folder instead of being appended to it.
        std::string source = (std::filesystem::path(folder) / fields[3]).string();
        inputs.push_back(source);
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(source, bytes)) {
            error = SourceMessage(path, lineNumber, "cannot read the source '" + source + "'");
            return false;
        }
        ResItem item;
        item.mType = code;
        item.mNumber = number;
        item.mName = name;
        // The reader must run first, because the syntax check gets the converted bytes as well as
        // the source.
        if (!rule->mReader(source, bytes, item.mData, error) ||
            !CheckResourceSyntax(type, name, source, bytes, item.mData, error))
            return false;
        if (item.mData.size() > 0xFFFFFFFFu) {
            error = SourceMessage(source, 0, "larger than 4 GiB");
            return false;
        }
        // Items of the lines before a failing one stay in the list when the read fails.
        items.push_back(std::move(item));
    }
    return true;
}
