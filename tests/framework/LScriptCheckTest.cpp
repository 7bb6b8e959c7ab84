// The authoring check of layout scripts: what reads as written passes, and each trap is
// refused at its line with a message that names it.

#include "framework/LScriptCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the table: a script, the role it is checked in, and the verdict expected. A row that
// passes leaves the message empty, since the test reads neither line nor message for it.
struct CheckCase {
    LScriptRole mRole;
    const char* mScript;
    u32 mLine;           // 0: passes
    const char* mMessage; // a part of the message
};

// The role matters to the verdict: the empty script passes as kDecl but is refused as kSize, which
// has to end with a pp call whose first argument is a plain 0; even 0 + 1 is refused there.
constexpr LScriptRole kDecl = LScriptRole::kDeclarations;
constexpr LScriptRole kSize = LScriptRole::kSize;
constexpr LScriptRole kPlace = LScriptRole::kPlacement;

// Small differences between rows are deliberate. "pp(1, 2, 3" with a line feed after it is
// reported as a line break inside parentheses, without one as a missing ')'. An unclosed '#' is
// reported where it opens, not where the script ends.
const CheckCase kCases[] = {
    // What passes.
    {kDecl, "", 0, ""},
    {kDecl, "okbtn = 1; cancelbtn = 2; msgtx = 3; icnpn = 4;", 0, ""},
    {kDecl, "f #%0 + %1#\ng #x = 1\ny = f(x, -2)\n%i(y = y + %i); y#\n", 0, ""},
    {kDecl, "s #t = 0; %i(t = t + %i,\n u = 1); t#", 0, ""},
    {kSize,
     "tw = max(CalcTextBoxW(msgtx), CalcTextW(msgtx, 20), nowrap*wp(msgtx));cw = "
     "CalcStdIconR(icnpn) + max(tw, CalcTwoButtonW(okbtn, cancelbtn)) + kStdSpc;ch = kStdSpc "
     "+ hp(msgtx, tw) + kGrpSpc + hp(okbtn) + kStdSpc;pp(0, 40, 40, 40 + cw, 40 + ch);",
     0, ""},
    {kPlace,
     "PlaceTwoButton(okbtn, cancelbtn);PlaceStdIcon(icnpn);PlaceTextBoxLTR(msgtx, "
     "GetStdIconR(icnpn), kStdSpc, w(0) -  kStdSpc);",
     0, ""},
    {kSize, "pp(0, 0, 0, 10, 10)\n\n", 0, ""},
    {kPlace, "f()\n(1; 2)\n(1, 2)\nmax()", 0, ""},

    // No comments: '#' opens a text body.
    {kDecl, "a = 1\n# the buttons\nb = 2\n", 2, "no closing '#'"},
    {kDecl, "a = 1\n# the buttons#\n", 2, "no comments"},
    {kDecl, "f #1 + 2\n\ng = 3\n", 1, "no closing '#'"},
    {kDecl, "a = 1 // the buttons\n", 1, "a value is missing"},
    {kDecl, "a = 1 # the buttons #\n", 1, "no comments"},
    // Characters the language skips.
    {kDecl, "a = 1.5\n", 1, "does not read"},
    {kDecl, "x = 1\nb = a\xC3\xA9\n", 2, "does not read"},
    {kDecl, "f #x = {1}#\n", 1, "does not read"},
    // Line breaks end statements.
    {kPlace, "pp(1, 0, 0,\n 10, 10)\n", 1, "line break inside parentheses"},
    {kPlace, "x = (1 +\n 2)\n", 1, "line break inside parentheses"},
    {kPlace, "x = 1 +\n2\n", 1, "end of the line"},
    {kPlace, "x = 1 y = 2\n", 1, "more after the end of a statement"},
    {kDecl, "f #1# g #2#\n", 1, "more after the end of a statement"},
    {kPlace, "pp(1, 0; 0, 10, 10)\n", 1, "';' inside an argument list"},
    {kPlace, "x = 1\npp(1, 2, 3\n", 2, "line break inside parentheses"},
    {kPlace, "x = 1\npp(1, 2, 3", 2, "without its ')'"},
    {kPlace, "f(1, )\n", 1, "a value is missing"},
    {kPlace, "f(1 2)\n", 1, "expected ',' or ')'"},
    {kPlace, "x = \n", 1, "end of the line"},
    {kPlace, "x = %\n", 1, "'%' takes"},
    // Problems inside a text body are found at their own line.
    {kDecl, "a = 1\nf #x = 1\ny = (2\n)#\n", 3, "line break inside parentheses"},
    {kDecl, "f #\n\nx = 1 2#\n", 3, "more after the end"},
    // The size script only measures and ends with pp(0, ...).
    {kSize, "w = 10\n", 1, "ends with pp(0"},
    {kSize, "", 1, "ends with pp(0"},
    {kSize, "pp(0, 0, 0, 10, 10)\nx = 1\n", 2, "ends with pp(0"},
    {kSize, "pp(1, 0, 0, 10, 10)\npp(0, 0, 0, 10, 10)\n", 1, "only measures"},
    {kSize, "pp(x, 0, 0, 10, 10)\n", 1, "only measures"},
    {kSize, "pp(0 + 1, 0, 0, 10, 10)\n", 1, "only measures"},
    {kSize, "pp()\n", 1, "ends with pp(0"},
};

TEST(LScriptCheckTest, TrapsAreFoundAtTheirLine)
{
    for (const CheckCase& c : kCases) {
        LScriptProblem problem;
        // A new problem for each row keeps an earlier row's line and message out of this one's
        // checks.
        bool ok = CheckLayoutScript(LStr(c.mScript), c.mRole, problem);
        if (c.mLine == 0) {
            EXPECT_TRUE(ok) << c.mScript << "\n" << problem.mLine << ": " << problem.mMessage;
            continue;
        }
        EXPECT_FALSE(ok) << c.mScript;
        EXPECT_EQ(problem.mLine, c.mLine) << c.mScript << "\n" << problem.mMessage;
        // Only a part has to match, so the rest of the wording may change. A refused row needs a
        // non-empty part, because an empty one is found in every message.
        EXPECT_NE(std::string(problem.mMessage).find(c.mMessage), std::string::npos)
            << c.mScript << "\n" << problem.mMessage;
    }
}

// The parentheses balance and kPlace accepts a bare value, so depth is the only reason to refuse.
// A checker recursing once per parenthesis without a limit could exhaust the call stack and end
// the whole test program.
TEST(LScriptCheckTest, DeepNestingIsRefusedNotOverflowed)
{
    std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    LScriptProblem problem;
    EXPECT_FALSE(CheckLayoutScript(LStr(deep.c_str()), kPlace, problem));
    EXPECT_NE(std::string(problem.mMessage).find("too deeply"), std::string::npos);
}

} // namespace
