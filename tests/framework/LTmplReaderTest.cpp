// Text templates: a table of texts and the trees and statuses they give, the four lookups,
// and the value choice under the legacy encodings of a German and a Japanese user.

#include "framework/LTmplReader.h"
#include "framework/LTmplRoot.h"

#include "foundation/LMemReadStream.h"
#include "tests/support/LocaleEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A block as text: items separated by blanks, each name=value, with [the values] when there
// are several, then its blocks in braces.
std::string Dump(const LTmplRoot& block)
{
    // Works through nested blocks by calling itself, so a whole tree becomes one line that a test
    // can compare with a literal.
    std::string out;
    for (const LTmplNode* node = block.mItems.Front(); node; node = SSListOf<LTmplNode>::Next(node)) {
        // The blank goes in front of every item but the first, so an empty block gives an empty
        // string and prints as {}.
        if (!out.empty())
            out += ' ';
        out += std::string(node->mName.CStr()) + "=" + node->mValue.CStr();
        // Checked for every node that a dump visits: the first value kept apart must equal the
        // first entry of the list. An item with only blocks has no values and is skipped.
        if (node->mValues.Count() > 0) {
            EXPECT_TRUE(LStr::Equals(node->mFirstValue, node->mValues.At(0))) << node->mName.CStr();
        }
        // A single value is already shown after the '='. With several, the brackets list them all
        // and the part before shows which one was chosen, as in n=three[one,two,three].
        if (node->mValues.Count() > 1) {
            out += '[';
            for (u32 i = 0; i < node->mValues.Count(); ++i)
                out += std::string(i ? "," : "") + node->mValues.At(i).CStr();
            out += ']';
        }
        // An item's blocks follow it without blanks, so two blocks under k print as k={x=1}{x=2}.
        for (const LTmplRoot* b = node->mBlocks.Front(); b; b = SSListOf<LTmplRoot>::Next(b))
            out += "{" + Dump(*b) + "}";
    }
    return out;
}

struct TmplCase {
    const char* mWhat;
    const char* mText;
    u32 mStatus;
    const char* mTree; // what was read, also before an error
};

// An item enters the tree as soon as its name is read, so "a: -1" fails but still leaves "a=". A
// ':' or '}' that follows a complete item ends the reading with kTmplOk: in "a: 1\nb: 2" the value
// becomes "1b" and the second ':' stops it. Literals are split after \x9F because the following
// 'e' would otherwise be read as part of the hex escape.
const TmplCase kCases[] = {
    {"plain, spaced and quoted words", "a: 1; b: x y ; c: 'q;r'", kTmplOk, "a=1 b=x y c=q;r"},
    {"items need ';': a line break joins words", "a: 1\nb: 2", kTmplOk, "a=1b"},
    {"a '-' cannot start a word", "a: -1", kTmplBadChar, "a="},
    {"quoted, it can", "a: '-1'", kTmplOk, "a=-1"},
    {"block lists", "k: {x: 1}, {x: 2}; m: {}", kTmplOk, "k={x=1}{x=2} m={}"},
    {"a values list", "n: one, two, three", kTmplOk, "n=three[one,two,three]"},
    {"a comment line", "# the controls\na: 1", kTmplOk, "a=1"},
    {"a comment after an item", "a: 1; # one\r\nb: 2", kTmplOk, "a=1 b=2"},
    {"'#' inside quotes", "a: 'x#y'", kTmplOk, "a=x#y"},
    {"an unterminated quote", "a: 'abc", kTmplSyntax, "a="},
    {"a stray '}' ends the document", "a: 1 }", kTmplOk, "a=1"},
    {"double quotes and escapes", "a: \"say \\\"hi\\\" \\\\ \\n\"", kTmplOk, "a=say \"hi\" \\ n"},
    {"line breaks stay inside quotes", "a: 'x\ny'", kTmplOk, "a=x\ny"},
    {"the other quote inside quotes", "a: \"it's\"", kTmplOk, "a=it's"},
    {"tabs and line breaks inside a word are dropped", "a: Low\tpass;b: Low\n pass", kTmplOk,
     "a=Lowpass b=Low pass"},
    {"inner blanks stay, trailing ones go", "a: Low  pass  ;", kTmplOk, "a=Low  pass"},
    {"bytes 128-255 are word bytes", "a: Gr\xC3\xBC\xC3\x9F" "e", kTmplOk,
     "a=Gr\xC3\xBC\xC3\x9F" "e"},
    {"empty items", ";;a: 1;;", kTmplOk, "a=1"},
    {"an item without a value or block", "a:;b: 2", kTmplOk, "a= b=2"},
    {"the empty text", "", kTmplOk, ""},
    {"only a comment", "# nothing", kTmplOk, ""},
    {"a name without ':'", "a; b: 1", kTmplSyntax, "a="},
    {"blanks join words into one name", "a 1: x", kTmplOk, "a 1=x"},
    {"a ',' without a word after it", "a: 1, ;", kTmplSyntax, "a=1"},
    {"a ',' without a block after it", "a: {b: 1}, ;c: 2", kTmplOk, "a={b=1} c=2"},
    {"a block without '}'", "a: {x: 1", kTmplSyntax, "a={x=1}"},
    {"a truncated text", "a: {b: {c: 1", kTmplSyntax, "a={b={c=1}}"},
    {"an empty item before '}'", "a: {x: 1;}", kTmplOk, "a={x=1}"},
    {"a bad character after a good item", "a: 1; _b: 2", kTmplBadChar, "a=1"},
    {"a bad character inside a value", "a: x.y", kTmplBadChar, "a=x"},
    {"a number with a fraction must be quoted", "min: '-10.5'; max: 100", kTmplOk,
     "min=-10.5 max=100"},
    {"nesting",
     "ptcfgrtmpl: { VCO0: { controls: {type: num; name: Freq; min: '-10'}, {type: popup; "
     "items: {value: 0; text: Sine}, {value: 1; text: Saw}} } }",
     kTmplOk,
     "ptcfgrtmpl={VCO0={controls={type=num name=Freq min=-10}{type=popup "
     "items={value=0 text=Sine}{value=1 text=Saw}}}}"},
};

TEST(LTmplReaderTest, TextsGiveTheirTrees)
{
    // The choice among several values depends on the user's locale, so it is fixed here to keep
    // the results the same on every machine.
    LocaleEnv env("en_US.UTF-8");
    for (const TmplCase& c : kCases) {
        LTmplRoot root;
        EXPECT_EQ(ParseTmplText(c.mText, root), c.mStatus) << c.mWhat;
        EXPECT_EQ(Dump(root), c.mTree) << c.mWhat;
    }
}

TEST(LTmplReaderTest, AZeroByteEndsTheText)
{
    const char bytes[] = "a: 1;\0b: 2";
    // The length leaves out only the literal's own terminator. The stream therefore holds all ten
    // bytes, "b: 2" included, and only the zero byte in the middle can end the text.
    LMemReadStream stream(bytes, sizeof bytes - 1);
    LTmplReader reader;
    LTmplRoot root;
    EXPECT_EQ(reader.Parse(stream, root), kTmplOk);
    EXPECT_EQ(Dump(root), "a=1");
    // A null text counts as an empty one, not as an error.
    EXPECT_EQ(ParseTmplText(nullptr, root), kTmplOk);
}

TEST(LTmplReaderTest, TheReaderTellsWhereItStopped)
{
    struct Case {
        const char* mText;
        u32 mKind;
        u32 mLine;
    };
    const Case cases[] = {
        {"a: 1;\nb: 2;\n", kTmplEnd, 3},
        {"a: 1;\nb: 2\nc: 3", ':', 3}, // the ':' after the word "2c"
        {"a: 1;\n\nb: x.y", '.', 3},
        {"# one\n# two\na: 1 }", '}', 3},
    };
    for (const Case& c : cases) {
        LMemReadStream stream(c.mText, std::string(c.mText).size());
        LTmplReader reader;
        LTmplRoot root;
        // The status is not checked, because the cases mix texts that succeed with one that fails;
        // the token and its line are set either way.
        reader.Parse(stream, root);
        EXPECT_EQ(reader.TokenKind(), c.mKind) << c.mText;
        EXPECT_EQ(reader.TokenLine(), c.mLine) << c.mText;
    }
}

TEST(LTmplReaderTest, DeepNestingIsRefusedNotOverflowed)
{
    // No block is ever closed, so a reader that got to the end would report kTmplSyntax, as for
    // the truncated texts in the table. kTmplNoMemory shows that it gave up at the depth limit
    // instead.
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "x: {";
    LTmplRoot root;
    EXPECT_EQ(ParseTmplText(text.c_str(), root), kTmplNoMemory);
    // Exactly kMaxDepth blocks, each closed again: the limit itself is still allowed.
    std::string fits;
    for (u32 i = 0; i < LTmplReader::kMaxDepth; ++i)
        fits += "x: {";
    fits += std::string(LTmplReader::kMaxDepth, '}');
    LTmplRoot shallow;
    EXPECT_EQ(ParseTmplText(fits.c_str(), shallow), kTmplOk);
}

TEST(LTmplReaderTest, TheFourLookups)
{
    LTmplRoot root;
    // Six items, counting both that are named "a". Between them they cover a repeated name, a list
    // of blocks, a quoted empty value and an item with nothing after the ':'.
    ASSERT_EQ(ParseTmplText("a: 1; list: {x: 2; y: {z: 3}}, {x: 4}; empty: ''; a: 5; B: 6; "
                            "none:",
                            root),
              kTmplOk);
    EXPECT_STREQ(LTmplRoot::ValueOf(&root, "a").CStr(), "1"); // the first of the name
    EXPECT_STREQ(LTmplRoot::ValueOf(&root, "b").CStr(), "");  // names are case-sensitive
    EXPECT_STREQ(LTmplRoot::ValueOf(&root, "x").CStr(), "");  // own items only
    EXPECT_STREQ(LTmplRoot::ValueOr(&root, "absent", LStr("10")).CStr(), "10");
    // The default is used only when the name is absent. An item that is present but empty keeps
    // its empty value, whether quoted or left out.
    EXPECT_STREQ(LTmplRoot::ValueOr(&root, "empty", LStr("10")).CStr(), "");
    EXPECT_STREQ(LTmplRoot::ValueOr(&root, "none", LStr("10")).CStr(), "");
    EXPECT_EQ(LTmplRoot::ChildListOf(&root, "a"), nullptr); // plain values, no block
    EXPECT_EQ(LTmplRoot::ChildListOf(&root, "none"), nullptr);
    EXPECT_EQ(LTmplRoot::ChildListOf(&root, "absent"), nullptr);

    LTmplNode* list = LTmplRoot::FindChild(&root, "list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(LTmplRoot::ChildListOf(&root, "list"), list->mBlocks.Front());
    // ChildListOf gives the first block of an item, so calls can be nested to go down the tree:
    // the first block of list, then the block of its y, then z with the value 3.
    EXPECT_STREQ(LTmplRoot::ValueOf(LTmplRoot::ChildListOf(LTmplRoot::ChildListOf(&root, "list"),
                                                           "y"),
                                    "z")
                     .CStr(),
                 "3");
    // The blocks of a list in order.
    std::string xs;
    // Nested lookups only reach the first block; the later ones have to be walked with Next. The x
    // values 2 and 4 join to "24".
    for (const LTmplRoot* b = list->mBlocks.Front(); b; b = SSListOf<LTmplRoot>::Next(b))
        xs += LTmplRoot::ValueOf(b, "x").CStr();
    EXPECT_EQ(xs, "24");
    // A missing block chains to null and the defaults.
    EXPECT_EQ(LTmplRoot::FindChild(nullptr, "a"), nullptr);
    // The lookups accept a null block, so a nested call needs no check at each level when a name
    // is missing on the way.
    EXPECT_EQ(LTmplRoot::ChildListOf(nullptr, "a"), nullptr);
    EXPECT_STREQ(LTmplRoot::ValueOf(LTmplRoot::ChildListOf(&root, "absent"), "x").CStr(), "");
    EXPECT_STREQ(LTmplRoot::ValueOr(nullptr, "x", LStr("d")).CStr(), "d");

    // A node made by hand is empty and appended at the end.
    LTmplNode* node = NewTmplNode(root);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->mName.IsEmpty() && node->mValue.IsEmpty() && node->mFirstValue.IsEmpty());
    EXPECT_EQ(node->mValues.Count(), 0u);
    EXPECT_EQ(node->mBlocks.Front(), nullptr);
    // The six parsed items take positions 0 to 5, so the new one is at 6.
    EXPECT_EQ(root.mItems.At(6), node);
}

TEST(LTmplReaderTest, TheValueIsTheLastThatTheUsersLegacyEncodingKeeps)
{
    // A Latin word and the same word in Japanese, and a list whose later values a German
    // system keeps only in part.
    const char* const text = "cutoff: Cutoff, \xE3\x82\xAB\xE3\x83\x83\xE3\x83\x88\xE3\x82\xAA"
                             "\xE3\x83\x95; greet: Hello, Gr\xC3\xBC\xC3\x9F" "e, "
                             "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF";
    struct Case {
        const char* mLocale;
        const char* mCutoff;
        const char* mGreet;
    };
    // The values are tried from the last to the first in effect: for greet, the German user loses
    // the Japanese third value but keeps the second, while the Russian user can keep neither and
    // gets the first.
    const Case cases[] = {
        {"de_DE.UTF-8", "Cutoff", "Gr\xC3\xBC\xC3\x9F" "e"},
        {"ja_JP.UTF-8", "\xE3\x82\xAB\xE3\x83\x83\xE3\x83\x88\xE3\x82\xAA\xE3\x83\x95",
         "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"},
        {"ru_RU.UTF-8", "Cutoff", "Hello"}, // none of the later values: the first
        {"hi_IN.UTF-8", "\xE3\x82\xAB\xE3\x83\x83\xE3\x83\x88\xE3\x82\xAA\xE3\x83\x95",
         "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"}, // Unicode: the last
    };
    for (const Case& c : cases) {
        // Set before the text is parsed, and again for each case, since the same text must give
        // different values.
        LocaleEnv env(c.mLocale);
        LTmplRoot root;
        ASSERT_EQ(ParseTmplText(text, root), kTmplOk);
        EXPECT_STREQ(LTmplRoot::ValueOf(&root, "cutoff").CStr(), c.mCutoff) << c.mLocale;
        EXPECT_STREQ(LTmplRoot::ValueOf(&root, "greet").CStr(), c.mGreet) << c.mLocale;
        // The choice changes only the item's value: the first value and the full list of three
        // stay the same in every locale.
        EXPECT_STREQ(LTmplRoot::FindChild(&root, "greet")->mFirstValue.CStr(), "Hello");
        EXPECT_EQ(LTmplRoot::FindChild(&root, "greet")->mValues.Count(), 3u);
    }
    // The language of messages decides when LC_ALL is not set.
    LocaleEnv env(nullptr, "ja_JP.UTF-8", "de_DE.UTF-8");
    LTmplRoot root;
    ASSERT_EQ(ParseTmplText(text, root), kTmplOk);
    // With the German setting the result would be "Cutoff", as in the first case above, so the
    // Japanese word shows which of the two settings was used.
    EXPECT_STREQ(LTmplRoot::ValueOf(&root, "cutoff").CStr(),
                 "\xE3\x82\xAB\xE3\x83\x83\xE3\x83\x88\xE3\x82\xAA\xE3\x83\x95");
}

} // namespace
