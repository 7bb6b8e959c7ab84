// The resource compiler: every source form compiles to the bytes the readers expect, and a
// malformed source is refused with its file and line.

#include "tools/ResManifest.h"
#include "tools/ResSourceReaders.h"

#include "platform/PlatformResFile.h"
#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> Vec(const std::string& s)
{
    return std::vector<unsigned char>(s.begin(), s.end());
}

// Packs four characters with the first in the top byte, so "CST#" becomes 0x43535423. The casts
// through uint8_t keep a character above 0x7F from being sign-extended into the other bytes. The
// argument must hold at least four readable bytes.
uint32_t Type(const char* t)
{
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
           (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3]));
}

// The eight bytes are the PNG signature; the text after them is no PNG chunk, so a round trip with
// it shows that only the start of a picture is checked.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "IHDR and the rest";

// GoogleTest builds a new fixture for each test, so every test starts with its own folder. If the
// folder cannot be made, the fatal failure in SetUp keeps the test body from running.
class ResCompilerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mDir.IsValid()); }

    void Put(const std::string& name, const std::string& text)
    {
        ScratchDir::Put(mDir.File(name), Vec(text));
    }

    // Compiles the manifest of the folder into a file and opens it; false with mError set.
    bool Compile(PlatformResFile& file)
    {
        std::vector<ResItem> items;
        // Cleared on each call because a test compiles many manifests with one fixture, and a
        // message left from the case before could pass for this one's.
        mInputs.clear();
        mError.clear();
        std::vector<uint8_t> bytes;
        // BuildResFile runs only after the manifest was read, so the first failure keeps its own
        // message in mError.
        if (!ReadManifest(mDir.File("manifest.txt"), items, mInputs, mError) ||
            !BuildResFile(items, bytes, mError))
            return false;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a function returning bool. The result is therefore true even if the built bytes do
        // not open.
        EXPECT_EQ(file.OpenBytes(bytes.data(), bytes.size()), kPlatformResFileOk);
        return true;
    }

    std::string Named(const PlatformResFile& file, const char* type, const std::string& name)
    {
        PlatformResEntry entry;
        // A marker string instead of an unset entry: the comparison in the test then fails and
        // shows what was absent.
        if (!file.FindNamed(Type(type), name.data(), name.size(), entry))
            return "<missing>";
        // Built from the stored size, as the data of lists and blobs holds NUL bytes that would
        // end a C string early.
        return std::string(reinterpret_cast<const char*>(entry.mData), entry.mSize);
    }

    ScratchDir mDir;
    std::vector<std::string> mInputs;
    std::string mError;
};

TEST_F(ResCompilerTest, EverySourceFormRoundTrips)
{
    // The rows mix the accepted spellings: a byte order mark, blanks or tabs between and before
    // fields, both line ends, and the smallest and largest 32-bit numbers. TRAW 9 and TPNG 9 share
    // a number, which is allowed because numbers need to be unique only within a type.
    Put("manifest.txt",
        "\xEF\xBB\xBF# a comment, then blank lines\n"
        "\n"
        "CST#  128  STRS  strs.txt\r\n"
        "  TMNB\t1\tAPP\tbar.txt\n"
        "TMNU 2 FILE menu.txt\n"
        "TLYO 4294967295 LAYO layout.txt\n"
        "TTXT 0 TMPL text.txt\n"
        "TRAW 9 BLOB blob.bin\n"
        "TPNG 9 ICON icon.png\n"
        "CST# 129 FILE strs.txt\n"); // one source, two resources; a name in two types
    // Seven strings result: the comment and the blank line give none, while \e alone on a line
    // gives an empty string. The "e" after \x9F is a literal of its own because C++ would
    // otherwise read it as another hexadecimal digit.
    Put("strs.txt", "# comment\n"
                    "plain\n"
                    "\n"
                    "\\e\n"
                    "tab\\there\\\\back\\nnew\\rret\n"
                    "\\# not a comment, \\x7F, \\e(nothing)\n"
                    "  leading blanks stay\n"
                    "Gr\xC3\xBC\xC3\x9F" "e\r\n"
                    "last without line end");
    Put("bar.txt", "FILE\nEDIT\n");
    Put("menu.txt", "FILE\\nFile\nLStdCmd_New\\nNew\\nN\n\\e\nLStdCmd_Quit\\nQuit\\nQ\n");
    // Only the lines before the first "@@" may be comments. Inside a section a line starting with
    // # is script text and is kept, as "#; kDone = 1" shows.
    Put("layout.txt", "# the declarations\n"
                      "@@ declarations\n"
                      "kOk = 1\n"
                      "\n"
                      "@@\n"
                      "pp(0, 0, 0, 5, 6)\n"
                      "@@ placement\r\n"
                      "place #pp(kOk, 1, 2, 3, 4)\r\n"
                      "#; kDone = 1");
    // Templates are stored byte for byte, so the byte order mark and the CR LF must come back
    // unchanged, unlike in the line-based sources above.
    const std::string text = "\xEF\xBB\xBFname: value;\r\nn\xC3\xA4me: { x: 1 }\n";
    Put("text.txt", text);
    const std::string blob("\0\xFF\r\n\x01", 5);
    Put("blob.bin", blob);
    Put("icon.png", kPng);

    PlatformResFile file;
    ASSERT_TRUE(Compile(file)) << mError;
    EXPECT_EQ(file.Count(), 8u);
    // The leading two bytes are the big-endian count, here 7, and every string ends with a NUL,
    // the empty one being just that NUL.
    EXPECT_EQ(Named(file, "CST#", "STRS"),
              std::string("\0\7", 2) + "plain" + '\0' + "" + '\0' +
                  "tab\there\\back\nnew\rret" + '\0' + "# not a comment, \x7F, (nothing)" +
                  '\0' + "  leading blanks stay" + '\0' + "Gr\xC3\xBC\xC3\x9F" "e" + '\0' +
                  "last without line end" + '\0');
    // Two missing resources would compare equal as well, so this relies on the check of STRS just
    // before it.
    EXPECT_EQ(Named(file, "CST#", "FILE"), Named(file, "CST#", "STRS"));
    // The explicit length is needed for the embedded NULs: 2 count bytes plus two names of 4
    // characters with their terminators, 2 + 5 + 5 = 12.
    EXPECT_EQ(Named(file, "TMNB", "APP"), std::string("\0\2FILE\0EDIT\0", 12));
    EXPECT_EQ(Named(file, "TMNU", "FILE"),
              std::string("\0\4", 2) + "FILE\nFile" + '\0' + "LStdCmd_New\nNew\nN" + '\0' + '\0' +
                  "LStdCmd_Quit\nQuit\nQ" + '\0');
    // A layout is a list of three strings, one for each section. Labels and carriage returns are
    // gone, the blank line in the declarations stays, and the last line gains the line feed its
    // source lacks.
    EXPECT_EQ(Named(file, "TLYO", "LAYO"),
              std::string("\0\3", 2) + "kOk = 1\n\n" + '\0' + "pp(0, 0, 0, 5, 6)\n" + '\0' +
                  "place #pp(kOk, 1, 2, 3, 4)\n#; kDone = 1\n" + '\0');
    EXPECT_EQ(Named(file, "TTXT", "TMPL"), text);
    EXPECT_EQ(Named(file, "TRAW", "BLOB"), blob);
    EXPECT_EQ(Named(file, "TPNG", "ICON"), kPng);

    PlatformResEntry entry;
    ASSERT_TRUE(file.Find(Type("TLYO"), 4294967295u, entry));
    EXPECT_EQ(std::string(entry.mName, entry.mNameLength), "LAYO");
    // Eight manifest rows plus the manifest make 9; strs.txt is counted for both rows that use it,
    // although there are only seven different sources.
    EXPECT_EQ(mInputs.size(), 9u) << "the manifest and every source, for the build";
    EXPECT_EQ(mInputs[0], mDir.File("manifest.txt"));
    EXPECT_EQ(mInputs[1], mDir.File("strs.txt"));
}

TEST_F(ResCompilerTest, MalformedManifestsAreRefusedWithTheirLine)
{
    // These sources exist so that a case naming ok.txt can fail only for the fault in its manifest
    // line.
    Put("ok.txt", "x\n");
    Put("bad.png", "GIF89a");
    struct Case {
        std::string mManifest;
        std::string mMessage; // after "<manifest>:"
    };
    // Comments and blank lines count towards the line number, hence the 3 in the case with a
    // repeated number. The limits are tested one step past: 4294967296 is the largest 32-bit
    // number plus one, and the long name has 256 characters where 255 are allowed.
    const Case cases[] = {
        {"CST# 1 A\n", "1: expected four fields: TYPE NUMBER NAME FILE"},
        {"# c\nCST# 1 A ok.txt extra\n", "2: expected four fields"},
        {"CST 1 A ok.txt\n", "1: unknown resource type 'CST'"},
        {"cst# 1 A ok.txt\n", "1: unknown resource type 'cst#'"},
        {"CST# -1 A ok.txt\n", "1: the resource number '-1' is not a decimal number"},
        {"CST# 4294967296 A ok.txt\n", "1: the resource number '4294967296'"},
        {"CST# 0x10 A ok.txt\n", "1: the resource number '0x10'"},
        {"CST# 1 A ok.txt\n\nCST# 1 B ok.txt\n", "3: 'CST#' number 1 is used already on line 1"},
        {"CST# 1 A ok.txt\nCST# 2 A ok.txt\n", "2: 'CST#' \"A\" is named already on line 1"},
        {"CST# 1 " + std::string(256, 'N') + " ok.txt\n", "1: the name is longer than 255 bytes"},
        {"CST# 1 N\xC3\xA4 ok.txt\n", "1: the name may hold printable ASCII characters only"},
        {"CST# 1 A missing.txt\n", "1: cannot read the source '" + mDir.File("missing.txt")},
        {"TPNG 1 A bad.png\n", ""}, // reported by the source, below
    };
    for (const Case& c : cases) {
        Put("manifest.txt", c.mManifest);
        PlatformResFile file;
        EXPECT_FALSE(Compile(file)) << c.mManifest;
        // With start position 0, rfind can match only at the beginning, so this is a prefix test
        // and the table may leave out the end of a long message. A bad picture is reported under
        // its own path, not at the manifest line.
        if (c.mMessage.empty())
            EXPECT_EQ(mError.rfind(mDir.File("bad.png") + ": not a PNG file", 0), 0u) << mError;
        else
            EXPECT_EQ(mError.rfind(mDir.File("manifest.txt") + ":" + c.mMessage, 0), 0u)
                << mError;
    }
}

TEST_F(ResCompilerTest, MalformedSourcesAreRefusedWithTheirLine)
{
    struct Case {
        // The readers share one signature and take the bytes directly, so no file is written here;
        // "src.txt" only has to turn up in the message.
        bool (*mReader)(const std::string&, const ResBytes&, ResBytes&, std::string&);
        std::string mSource;
        std::string mMessage; // after "src.txt"
    };
    const auto list = ReadStrListSource;
    const auto layout = ReadLayoutSource;
    const auto text = ReadTextSource;
    const Case cases[] = {
        {list, "a\n\\q\n", ":2: unknown escape \\q"},
        {list, "ok\nends in \\\n", ":2: a backslash at the end of the line"},
        {list, "\\x0\n", ":1: \\x needs two hexadecimal digits"},
        {list, "\\xG1\n", ":1: \\x needs two hexadecimal digits"},
        {list, "\\x00\n", ":1: \\x00: a string cannot hold a NUL byte"},
        {list, "#c\n\nx\ny\rz\n", ":4: a carriage return inside the line"},
        {list, "a \n", ":1: a blank at the end of the line"},
        {list, "a\t\n", ":1: a blank at the end of the line"},
        {list, "ok\n\xC3(\n", ":2: not UTF-8 at byte 1 of the line"},
        {list, "\xED\xA0\x80\n", ":1: not UTF-8"},                 // a surrogate
        {list, "\xC0\xAF\n", ":1: not UTF-8"},                     // overlong
        {list, "ab\\xC3\n", ":1: the escapes make the string invalid UTF-8"},
        {list, std::string("a\0b\n", 4), ":1: a NUL byte"},
        {layout, "# c\nkOk = 1\n@@\n@@\n@@\n", ":2: text before the first \"@@\""},
        {layout, "@@\n@@size\n@@\n", ":2: a section line is \"@@\" or \"@@ label\""},
        {layout, "@@\n@@\n@@\nx\n@@ four\n", ":5: a fourth \"@@\" section"},
        {layout, "@@\nx\n@@\ny\n", ":4: a layout needs three \"@@\" sections"},
        {layout, "", ": a layout needs three"}, // no line at all: only the file is named
        {layout, "@@\n@@\n@@\nbad\xFF\n", ":4: not UTF-8"},
        {text, "line 1\nline 2\nbad \xFF here\n", ":3: not UTF-8"},
        {text, std::string("a\n\0", 3), ":2: a NUL byte"},
        {text, "\xEF\xBB", ":1: not UTF-8"},
    };
    for (const Case& c : cases) {
        ResBytes out;
        std::string error;
        EXPECT_FALSE(c.mReader("src.txt", Vec(c.mSource), out, error)) << c.mSource;
        EXPECT_EQ(error.rfind("src.txt" + c.mMessage, 0), 0u) << error;
    }
    ResBytes out;
    std::string error;
    // Seven bytes, one short of the signature: a source shorter than the signature has to be
    // refused as well.
    EXPECT_FALSE(ReadPngSource("x.png", Vec(kPng.substr(0, 7)), out, error));
    EXPECT_EQ(error.rfind("x.png: not a PNG file", 0), 0u) << error;
}

TEST_F(ResCompilerTest, TheToolKeepsTheOldFileWhenASourceIsBad)
{
    // TAVRIX_RESCOMP is a macro holding the path of the built tool, which runs here as a real
    // process.
    const std::string tool = TAVRIX_RESCOMP;
    const std::string output = mDir.File("out.tvres");
    const std::string deps = mDir.File("out.tvres.d");
    const std::string err = mDir.File("stderr.txt");
    // Runs the tool through the shell with manifest, output and dependency file in that order. The
    // quotes keep paths with blanks whole, and the error output goes to a file so that the test
    // can compare it.
    auto run = [&]() {
        std::string command = "'" + tool + "' '" + mDir.File("manifest.txt") + "' '" + output +
                              "' '" + deps + "' 2>'" + err + "'";
        return std::system(command.c_str());
    };
    Put("manifest.txt", "CST# 1 A a.txt\n");
    Put("a.txt", "a\n");
    ASSERT_EQ(run(), 0);
    // Kept as the reference for the comparison after the failing run.
    const std::vector<unsigned char> good = ScratchDir::Get(output);
    PlatformResFile file;
    EXPECT_EQ(file.OpenBytes(good.data(), good.size()), kPlatformResFileOk);
    std::vector<unsigned char> depText = ScratchDir::Get(deps);
    // The dependency file must name the sources, or the build would not run the tool again when
    // one of them changes.
    EXPECT_NE(std::string(depText.begin(), depText.end()).find(mDir.File("a.txt")),
              std::string::npos);

    Put("a.txt", "a\n\\q\n");
    EXPECT_NE(run(), 0);
    std::vector<unsigned char> message = ScratchDir::Get(err);
    // Compared as a whole, so the tool may print nothing besides this one message.
    EXPECT_EQ(std::string(message.begin(), message.end()),
              mDir.File("a.txt") + ":2: unknown escape \\q (known: \\\\ \\n \\r \\t \\# \\e " +
                  "\\xHH)\n");
    EXPECT_EQ(ScratchDir::Get(output), good);
}

TEST_F(ResCompilerTest, ManifestsAfterTheDepfileGoIntoTheSameFile)
{
    const std::string tool = TAVRIX_RESCOMP;
    const std::string output = mDir.File("out.tvres");
    const std::string err = mDir.File("stderr.txt");
    // The extra manifest follows the dependency file on the command line, after the three
    // arguments used by the test above.
    auto run = [&](const std::string& extra) {
        std::string command = "'" + tool + "' '" + mDir.File("manifest.txt") + "' '" + output +
                              "' '" + mDir.File("out.tvres.d") + "' '" + mDir.File(extra) +
                              "' 2>'" + err + "'";
        return std::system(command.c_str());
    };
    Put("manifest.txt", "CST# 1 A a.txt\n");
    Put("a.txt", "a\n");
    Put("firmware.txt", "TRAW 620 tvkexec package.bin\n");
    Put("package.bin", std::string("\x01\x00\x02", 3));
    ASSERT_EQ(run("firmware.txt"), 0);
    const std::vector<unsigned char> bytes = ScratchDir::Get(output);
    PlatformResFile file;
    ASSERT_EQ(file.OpenBytes(bytes.data(), bytes.size()), kPlatformResFileOk);
    EXPECT_EQ(Named(file, "TRAW", "tvkexec"), std::string("\x01\x00\x02", 3));
    EXPECT_EQ(Named(file, "CST#", "A"), std::string("\0\1a\0", 4));
    const std::vector<unsigned char> deps = ScratchDir::Get(mDir.File("out.tvres.d"));
    // Sources named only by the added manifest must be listed as dependencies too.
    EXPECT_NE(std::string(deps.begin(), deps.end()).find(mDir.File("package.bin")),
              std::string::npos);

    // The name differs on purpose, so only the number can clash; it shows that uniqueness holds
    // across manifests and not just within one.
    Put("clash.txt", "CST# 1 B a.txt\n"); // the number of A again
    EXPECT_NE(run("clash.txt"), 0);
    const std::vector<unsigned char> message = ScratchDir::Get(err);
    EXPECT_NE(std::string(message.begin(), message.end()).find("clashes with number 1 \"A\""),
              std::string::npos);
    // The refused run must leave the earlier output as it was, firmware included.
    EXPECT_EQ(ScratchDir::Get(output), bytes);
}

} // namespace
