/*
 * Compares a case folding function with the Unicode data files for every code point from 0 to
 * 0x10FFFF. The files are parsed into maps for fold, script and category, and a filter over the
 * last two decides which fold entries must apply. Every other character has to come back
 * unchanged. The files are read when the test runs, and it stops with a message if one of the maps
 * stays empty.
 */
#include "foundation/SimpleCaseFold.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The Unicode character database as Debian's unicode-data package installs it.
const std::string kUcdDir = "/usr/share/unicode/";

// Both ends belong to the range; a single code point has first equal to last.
struct CodeRange {
    u32 first;
    u32 last;
};

// "0041..005A" or "00B5".
bool ParseRange(const std::string& text, CodeRange& range)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars skips no blanks and takes no "0x", so the text must be trimmed already and start
    // with a hex digit.
    auto [p, ec] = std::from_chars(begin, end, range.first, 16);
    if (ec != std::errc())
        return false;
    // A lone number is a range of one: "00B5" gives 0xB5 to 0xB5. For "0041..005A" p stops at the
    // dots and the second number, read from p + 2, replaces last with 0x5A.
    range.last = range.first;
    if (end - p >= 2 && p[0] == '.' && p[1] == '.')
        return std::from_chars(p + 2, end, range.last, 16).ec == std::errc();
    return true;
}

std::string Trim(const std::string& text)
{
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    // A blank text has to be caught here, since substr throws when it is given npos as the start.
    // Only spaces are trimmed, not tabs.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The ';'-separated fields of every data line of a file, comments removed.
std::vector<std::vector<std::string>> ReadUcdFile(const std::string& name)
{
    std::vector<std::vector<std::string>> rows;
    // A file that cannot be opened gives no lines and so no rows, which the test sees as an empty
    // map.
    std::ifstream in(kUcdDir + name);
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#' find returns npos, and substr then keeps the whole line.
        line = line.substr(0, line.find('#'));
        if (Trim(line).empty())
            continue;
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            size_t semi = line.find(';', start);
            // For the last field semi is npos, so the length runs past the end and substr takes
            // what is left. A ';' at the end of a line gives one more, empty field.
            fields.push_back(Trim(line.substr(start, semi - start)));
            if (semi == std::string::npos)
                break;
            start = semi + 1;
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}

struct UcdTables {
    std::map<u32, u32> simpleFold;       // status C and S of CaseFolding.txt
    std::map<u32, std::string> script;   // Scripts.txt
    std::map<u32, std::string> category; // UnicodeData.txt
};

UcdTables ReadUcd()
{
    UcdTables ucd;
    CodeRange range;
    for (const auto& row : ReadUcdFile("CaseFolding.txt")) {
        u32 target = 0;
        // Rows with another status are passed over, such as F, whose third field can hold several
        // code points where only one fits the map.
        if (row.size() >= 3 && (row[1] == "C" || row[1] == "S") && ParseRange(row[0], range) &&
            std::from_chars(row[2].data(), row[2].data() + row[2].size(), target, 16).ec ==
                std::errc())
            ucd.simpleFold[range.first] = target;
    }
    for (const auto& row : ReadUcdFile("Scripts.txt")) {
        if (row.size() >= 2 && ParseRange(row[0], range)) {
            // Ranges are spread out to one entry per character, so a later lookup is a plain find.
            for (u32 c = range.first; c <= range.last; ++c)
                ucd.script[c] = row[1];
        }
    }
    for (const auto& row : ReadUcdFile("UnicodeData.txt")) {
        if (row.size() >= 3 && ParseRange(row[0], range))
            ucd.category[range.first] = row[2];
    }
    return ucd;
}

// The characters the fold covers: those whose simple fold is a letter of the Latin, Greek or
// Cyrillic script, or one of the Coptic letters kept in the Greek block.
bool FoldsToCoveredLetter(const UcdTables& ucd, u32 target)
{
    // The first letter of the category covers all kinds of letters. It keeps out the Roman
    // numerals: U+2160 folds to U+2170, which is Latin by script but has category Nl.
    auto category = ucd.category.find(target);
    if (category == ucd.category.end() || category->second.empty() || category->second[0] != 'L')
        return false;
    auto script = ucd.script.find(target);
    bool ourScript = script != ucd.script.end() &&
                     (script->second == "Latin" || script->second == "Greek" ||
                      script->second == "Cyrillic");
    return ourScript || (target >= 0x0370 && target <= 0x03FF);
}

TEST(SimpleCaseFoldTest, MatchesTheUnicodeSimpleFoldingOfTheCoveredLetters)
{
    UcdTables ucd = ReadUcd();
    ASSERT_FALSE(ucd.simpleFold.empty() || ucd.script.empty() || ucd.category.empty())
        << "the Unicode data files are missing from " << kUcdDir
        << " (Debian package unicode-data, see scripts/install-deps.sh)";

    u32 covered = 0;
    u32 wrong = 0;
    for (u32 c = 0; c <= 0x10FFFF; ++c) {
        auto fold = ucd.simpleFold.find(c);
        u32 expected = c;
        // The filter looks at the target and not at c. The micro sign U+00B5 belongs to no single
        // script, yet it counts because it folds to the Greek U+03BC.
        if (fold != ucd.simpleFold.end() && FoldsToCoveredLetter(ucd, fold->second)) {
            expected = fold->second;
            ++covered;
        }
        u32 actual = SimpleCaseFold(c);
        // The count goes up for each mismatch, but only the first 20 are printed, so a broken
        // table does not flood the output.
        if (actual != expected && ++wrong <= 20) {
            char text[64];
            std::snprintf(text, sizeof text, "U+%04X folds to U+%04X, expected U+%04X", c, actual,
                          expected);
            ADD_FAILURE() << text;
        }
    }
    EXPECT_EQ(wrong, 0u);
    // The data was read and the filter kept the three scripts (841 characters in Unicode 15).
    EXPECT_GT(covered, 800u);
}

} // namespace
