// The resource compiler refuses a layout or a template that the program would not read as
// written, naming the source file, its line and the resource.

#include "tools/ResManifest.h"

#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SourceCase {
    const char* mType;
    const char* mName;
    std::string mSource;
    // Compared as a prefix, so an entry may stop before the end of the message. The line number
    // counts from the top of the source file, not from the start of a section.
    const char* mError; // after "<source>:", or "" for a source that compiles
};

const SourceCase kCases[] = {
    {"TLYO", "GOOD", "# a dialog\n@@ declarations\nok = 1\n@@ size\npp(0, 0, 0, 100, 50)\n"
                     "@@ placement\npp(ok, 10, 10, 90, 40)\n",
     ""},
    {"TLYO", "COMMENT", "@@\nok = 1\n# the buttons\nf #1#\n@@\npp(0, 0, 0, 1, 1)\n@@\n",
     "3: 'TLYO' \"COMMENT\": declarations: a text body without a name"},
    {"TLYO", "SIZE", "@@\n\n@@ size\nw = 100\n\n@@\n",
     "4: 'TLYO' \"SIZE\": size script: a size script ends with pp(0"},
    {"TLYO", "WRAPPED", "@@\n@@\npp(0, 0, 0, 1, 1)\n@@ placement\nx = 1\npp(1, 0, 0,\n  5, 5)\n",
     "6: 'TLYO' \"WRAPPED\": placement script: a line break inside parentheses"},
    {"TLYO", "BODY", "@@\nf #x = 1\n\ny = 2 3#\n@@\npp(0, 0, 0, 1, 1)\n@@\n",
     "4: 'TLYO' \"BODY\": declarations: more after the end of a statement"},
    // The shared library is declarations only; its other strings are not scripts of this
    // language.
    {"TLYO", "STDLAYOUT", "@@\nkStdSpc = 12\n@@\nanything {at all}\n@@\n", ""},
    {"TLYO", "STDLAYOUT", "@@\nkStdSpc = 12.5\n@@\n@@\n",
     "2: 'TLYO' \"STDLAYOUT\": declarations: a character the language does not read"},
    // Its second string is compiled as the compiled layout engine loads it.
    {"TLYO", "STDLAYOUT", "@@\nkStdSpc = 12\n@@\nkStdSpc = 12;\nf # (1 2);\n@@\n",
     "5: 'TLYO' \"STDLAYOUT\": compiled library: the compiled layout engine stops here with "
     "the error \"Close\""},
    {"TLYO", "STDLAYOUT", "@@\n@@\n// spacing\nk = 12;\n\nPad # wp($0) + k;\nq = Pad(0)\n@@\n", ""},
    {"TLYO", "STDLAYOUT", "@@\n@@\nk = 12;\nq = Pad(0);\n@@\n",
     "4: 'TLYO' \"STDLAYOUT\": compiled library: the compiled layout engine stops here with "
     "the error \"NoMethod\""},
    {"TTXT", "TMPL", "# controls\nctl: {type: num; name: Freq};\nx: 'y'\n", ""},
    {"TTXT", "NOSEMI", "a: 1;\nb: 2\nc: 3\n", "3: 'TTXT' \"NOSEMI\": the template stops reading"},
    {"TTXT", "BADCHAR", "a: 1;\n\nb: -2;\n", "3: 'TTXT' \"BADCHAR\": a character that cannot"},
    {"TTXT", "OPEN", "a: {b: 1;\nc: 2;\n", "3: 'TTXT' \"OPEN\": a missing ':' or '}'"},
    {"TTXT", "BOM", "\xEF\xBB\xBF" "a: 1;\nb: 'x\n", "2: 'TTXT' \"BOM\": a missing ':' or '}'"},
};

TEST(ResSyntaxCheckTest, ASourceTheProgramWouldMisreadIsRefusedAtItsLine)
{
    for (const SourceCase& c : kCases) {
        SCOPED_TRACE(c.mName);
        // A new folder for each case, so no source is left over from the one before.
        ScratchDir dir;
        ASSERT_TRUE(dir.IsValid());
        ScratchDir::Put(dir.File("source.txt"),
                        std::vector<unsigned char>(c.mSource.begin(), c.mSource.end()));
        // The manifest exists only in memory; its path serves for messages, while the folder
        // passed after the bytes is where source.txt is looked up.
        std::string manifest = std::string(c.mType) + " 1 " + c.mName + " source.txt\n";
        std::vector<ResItem> items;
        std::vector<std::string> inputs;
        std::string error;
        bool ok = ReadManifestText(dir.File("manifest.txt"),
                                   std::vector<uint8_t>(manifest.begin(), manifest.end()),
                                   dir.File(""), items, inputs, error);
        // An empty expectation means the source must compile; the error comparison below would
        // mean nothing for it.
        if (*c.mError == 0) {
            EXPECT_TRUE(ok) << error;
            continue;
        }
        EXPECT_FALSE(ok);
        std::string expected = dir.File("source.txt") + ":" + c.mError;
        // substr stops at the end of a shorter message, so a short or empty error fails the
        // comparison instead of throwing.
        EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
    }
}

} // namespace
