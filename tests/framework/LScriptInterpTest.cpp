// The layout script language, as one table of scripts and the values they give, then the
// bounds that end runaway scripts. Expected values follow the language's rules: wrapping
// 32-bit arithmetic, a statement per separator, defined values for every malformed construct.

#include "framework/LScriptInterp.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Rows are filled by position and the last three members have defaults, so a plain row gives three
// values. A row that needs only a setup script must still write nullptr and 0 for the variable
// pair before it.
struct ScriptCase {
    const char* mWhat;
    std::string mScript;
    // The value of the main script alone; what the setup script returns is thrown away.
    i32 mValue;
    // Null skips the variable check, so an expected variable value without a name here is never
    // tested.
    const char* mVar = nullptr; // a variable to read afterwards
    i32 mVarValue = 0;
    std::string mSetup = {};     // run first, in the same interpreter
};

// Some values follow from several rules at once. In "2 * 3 / 0 * 4" the zero divisor ends the
// statement, the second '*' is dropped as its separator, and 4 is left as the last statement. In
// "s #%i(u = 1); %i(u = 2); i#" with three arguments the first repetition leaves i at 3; the
// second still runs its body once and leaves 4. In the recursion row each call adds 1 to the one
// below and the call refused at the bound gives 0, so the sum equals the bound.
const ScriptCase kCases[] = {
    // Statements and separators: the token after a statement is dropped, so one separator
    // after the last statement keeps its value and two make an empty last statement.
    {"no separator", "x = 5", 5, "x", 5},
    {"one ';'", "x = 5;", 5, "x", 5},
    {"one line feed", "x = 5\n", 5, "x", 5},
    {"';' and a line feed", "x = 5;\n", 0, "x", 5},
    {"CR LF is two separators", "x = 5\r\n", 0, "x", 5},
    {"a carriage return alone", "x = 5\r", 5, "x", 5},
    {"the empty script", "", 0},
    {"separators only", ";\n;", 0},
    {"the last of several", "1; 2\n3", 3},
    {"blank lines before", "\n\n7", 7},

    // Arithmetic: two levels, left to right, truncating division, wrapping.
    {"precedence", "2 + 3 * 4", 14},
    {"parentheses", "(2 + 3) * 4", 20},
    {"left to right", "7 - 2 - 3", 2},
    {"divide then multiply", "7 / 2 * 2", 6},
    {"truncation toward zero", "-7 / 2", -3},
    {"negative divisor", "7 / -2", -3},
    {"unary minus binds to the primary", "-2 * 3 + 1", -5},
    {"double negation", "- - 4", 4},
    {"division by zero", "5 / 0", 0},
    {"division by zero, sum goes on", "1 + 6 / 0 + 2", 3},
    {"division by zero ends the term and the expression", "2 * 3 / 0 * 4", 4},
    {"a zero divisor from a variable", "z = 0\n8 / z", 0},
    {"addition wraps", "2147483647 + 1", INT_MIN},
    {"subtraction wraps", "0 - 2147483647 - 2", INT_MAX},
    {"multiplication wraps", "65536 * 65536", 0},
    {"negating the smallest value", "z = 0 - 2147483647 - 1\n-z", INT_MIN},
    {"digits wrap: 4294967295", "4294967295", -1},
    {"digits wrap: 4294967296", "4294967296", 0},
    {"smallest value divided by -1", "-2147483648 / -1", INT_MIN},
    {"smallest value divided by 1", "-2147483648 / 1", INT_MIN},
    {"'%' is no remainder: 7 % 2 is two statements", "7 % 2", 2},

    // Unknown names, tokens and characters.
    {"an undefined variable", "nothing", 0},
    {"an unknown call evaluates its arguments", "unknown(x = 4)\nx", 4},
    {"an unknown call is 0", "unknown(1, 2)", 0},
    {"a.b is the names a and b; b is dropped", "a = 3\nb = 4\na.b", 3},
    {"a byte 128-255 ends a name", "ab = 5\nab\xC3\xA9" "cd", 5},
    {"names are case-sensitive", "Ab = 1\nab", 0},
    {"skipped characters", "1 + {2} : 5", 3},
    {"a token that starts no value", "= 5", 5},
    {"a missing closing parenthesis", "(3 + 4", 7},
    {"group of two expressions", "(1, 2)", 2},
    {"group with ';'", "(1; 2)", 2},

    // Assignment.
    {"assignment takes the whole sum", "x = 1 + 2 * 3", 7, "x", 7},
    {"chained assignment", "a = b = 3\na + b", 6},
    {"assignment replaces", "x = 1\nx = x + 1\nx", 2},

    // Text functions and arguments.
    {"arguments by number", "f #%0 + %1#\nf(2, 3)", 5},
    {"a missing argument is 0", "f #%0 + %1#\nf(2)", 2},
    {"f() passes one 0", "f #%0 + %1#\nf()", 0},
    {"%n at the top level", "%0", 0},
    {"an argument beyond the count", "f #%5#\nf(1)", 0},
    {"argument by a variable", "f #j = 1; %j#\nf(5, 6)", 6},
    {"argument by an undefined variable", "f #%k#\nf(5, 6)", 5},
    {"argument by a caller's variable", "n = 1\nf #%n#\nf(7, 8)", 8},
    {"a trailing ',' passes a 0", "n #k = 0; %i(k = k + 1); k#\nn(1, 2,)", 3},
    {"another token after an argument replaces it", "n #k = 0; %i(k = k + %i); k#\nn(1; 2)", 2},
    {"nested calls", "sq #%0 * %0#\nsum #sq(%0) + sq(%1)#\nsum(3, 4)", 25},
    {"each call sees its own arguments", "g #%0#\nf #g(%1) * 10 + %0#\nf(1, 2)", 21},
    {"a definition's value is 0", "f #1#", 0},
    {"a definition replaces the body", "f #1#\nf #2#\nf()", 2},
    {"a text function hides a native", "max #42#\nmax(1, 2)", 42},
    {"an unclosed text body ends the script", "f()", 7, nullptr, 0, "f #3 + 4"},
    {"a text body ends with its last statement's value", "f #1; 2;#\nf()", 2},
    {"a body with an empty last statement", "f #1;\n#\nf()", 0},

    // Dynamic scope.
    {"a callee reads its caller's variable", "x = 1\ng #x#\nf #x = 2; g()#\nf()", 2},
    {"a function's variable is gone after the call", "f #y = 9#\nf()\ny", 0},
    {"a function's assignment leaves the top level alone", "x = 1\nf #x = 2#\nf()\nx", 1},
    {"a function reads the top level", "x = 4\nf #x * 2#\nf()", 8},
    {"variables persist across runs", "x + 1", 11, nullptr, 0, "x = 10"},
    {"text functions persist across runs", "f(2)", 4, nullptr, 0, "f #%0 * 2#"},

    // Repetition.
    {"a sum over the arguments", "s #t = 0; %i(t = t + %i); t#\ns(1, 2, 3)", 6},
    {"it leaves no variable behind", "s #t = 0; %i(t = t + %i); t#\ns(1, 2, 3)\nt + i", 0},
    {"the body runs once for one argument", "s #t = 0; %i(t = t + 1); t#\ns(9)", 1},
    {"the body runs once at the top level", "%i(k = 5)\nk + i", 6},
    {"the counter is not reset", "s #%i(u = 1); %i(u = 2); i#\ns(1, 2, 3)", 4},
    {"a repetition's value is 0", "s #%i(1)#\ns(1, 2)", 0},

    // Natives.
    {"max of nothing", "max()", 0},
    {"min of three", "min(3, -2, 7)", -2},
    {"max of three", "max(3, 9, 4)", 9},
    {"min of one", "min(3)", 3},
    {"sqrt()", "sqrt()", 0},
    {"sqrt(2) rounds down", "sqrt(2)", 1},
    {"sqrt(3) rounds up", "sqrt(3)", 2},
    {"sqrt(12)", "sqrt(12)", 3},
    {"sqrt(13)", "sqrt(13)", 4},
    {"sqrt of the largest value", "sqrt(2147483647)", 46341},
    {"sqrt of a negative value is 0", "sqrt(-4)", 0},
    {"sqrt of the smallest value is 0", "sqrt(-2147483648)", 0},

    // Bounds.
    {"recursion ends with 0 at the depth bound", "f #f(%0 + 1) + 1#\nf(0)",
     i32(LScriptInterp::kMaxCallDepth)},
    {"a repetition that resets its counter is spent", "f #%i(i = 0)#\nf(1, 2)", 0},
    {"exponential recursion is spent", "f #f(1) + f(1) + 1#\nf(1)", 0},
};

TEST(LScriptInterpTest, ScriptsGiveTheirValues)
{
    for (const ScriptCase& c : kCases) {
        // A new interpreter for each row, because variables and text functions persist across runs
        // and names such as x and f are reused throughout the table.
        LScriptInterp interp;
        if (!c.mSetup.empty())
            interp.RunScript(LStr(c.mSetup.data(), u32(c.mSetup.size())));
        i32 value = interp.RunScript(LStr(c.mScript.data(), u32(c.mScript.size())));
        EXPECT_EQ(value, c.mValue) << c.mWhat << ": " << c.mScript;
        if (c.mVar) {
            // Read separately from the value because the two can differ: "x = 5;\n" gives 0 for
            // its empty last statement, yet x holds 5.
            EXPECT_EQ(interp.GetVar(c.mVar), c.mVarValue) << c.mWhat << ": " << c.mVar;
        }
    }
}

TEST(LScriptInterpTest, ASpentRunGivesZeroAndTheNextRunStartsAfresh)
{
    LScriptInterp interp;
    // The body sets i back to 0 on each pass, so the counter never gets to the argument count of 2
    // and only the budget ends the loop. The closing 9 would be the result if statements still ran
    // after that.
    EXPECT_EQ(interp.RunScript(LStr("loop #%i(i = 0)#\nx = 5\nloop(1, 2)\n9")), 0);
    EXPECT_TRUE(interp.WasSpent());
    EXPECT_EQ(interp.GetVar("x"), 5); // what ran before the budget was spent stays
    // The same interpreter keeps x = 5 from the spent run, so 5 + 1 shows both that the variable
    // survived and that the new run has a budget of its own.
    EXPECT_EQ(interp.RunScript(LStr("x + 1")), 6);
    // The flag describes the latest run, so a run that finishes normally clears it.
    EXPECT_FALSE(interp.WasSpent());
}

TEST(LScriptInterpTest, NothingIsAssignedOnceTheBudgetIsSpent)
{
    LScriptInterp interp;
    // The budget runs out inside f, while the right side of y is still being evaluated. If the
    // assignment went through with 0 for the call, y would be 1; if the next statement ran, z
    // would be 3.
    EXPECT_EQ(interp.RunScript(LStr("f #%i(i = 0)#\ny = 1 + f(1, 2)\nz = 3")), 0);
    EXPECT_EQ(interp.GetVar("y"), 0);
    EXPECT_EQ(interp.GetVar("z"), 0);
}

// Parentheses, unary minus and chained assignment each nest in their own way, so each gets its own
// script. The first three runs check no value: the test is that they return at all.
TEST(LScriptInterpTest, DeepNestingEndsWithoutExhaustingTheStack)
{
    const u32 deep = 100000;
    LScriptInterp interp;
    std::string parens = std::string(deep, '(') + "1" + std::string(deep, ')');
    interp.RunScript(LStr(parens.c_str()));
    std::string minus = std::string(deep, '-') + "1";
    interp.RunScript(LStr(minus.c_str()));
    std::string chain;
    for (u32 i = 0; i < deep; ++i)
        chain += "a=";
    // The joined string is a temporary that lives until the end of this full expression, so the
    // pointer from c_str() stays valid for the whole run.
    interp.RunScript(LStr((chain + "1").c_str()));

    // Within the bound, nesting has its value.
    const u32 fits = LScriptInterp::kMaxNesting - 1;
    std::string shallow = std::string(fits, '(') + "7" + std::string(fits, ')');
    // Run in the interpreter that has just met the three deep scripts, so this would also fail if
    // one of them left its nesting counted.
    EXPECT_EQ(interp.RunScript(LStr(shallow.c_str())), 7);
}

TEST(LScriptInterpTest, SetVarAssignsInTheCurrentFrame)
{
    LScriptInterp interp;
    // No call is running, so the current frame is the top level, the one the scripts below read.
    // The call returns the value it stored.
    EXPECT_EQ(interp.SetVar("msgchars", 20), 20);
    EXPECT_EQ(interp.RunScript(LStr("msgchars * 2")), 40);
    interp.SetVar("msgchars", 3);
    EXPECT_EQ(interp.RunScript(LStr("msgchars")), 3);
    // One variable has been set, so index 0 is taken and a null at index 1 shows that the second
    // SetVar reused the entry.
    EXPECT_EQ(interp.Variables().At(1), nullptr); // set again, not made twice
}

TEST(LScriptInterpTest, NativesReadTheirArgumentsOnly)
{
    LScriptInterp interp;
    // Each reading has its own decimal place: count in the thousands, argument 0 in the hundreds,
    // argument 1 in the tens. The indexes -1 and 2 lie outside a two-argument call, and anything
    // but 0 from them would show in the units.
    interp.AddNative("args", [](LScriptInterp& in) {
        return in.ArgCount() * 1000 + in.Arg(0) * 100 + in.Arg(1) * 10 + in.Arg(-1) + in.Arg(2);
    });
    // 2 * 1000 + 1 * 100 + 2 * 10, with 0 from both outside indexes.
    EXPECT_EQ(interp.RunScript(LStr("args(1, 2)")), 2120);
    // Empty parentheses pass one argument of 0, so the count is 1 and not 0.
    EXPECT_EQ(interp.RunScript(LStr("args()")), 1000);
    // A later registration replaces the function.
    interp.AddNative("args", [](LScriptInterp&) { return 7; });
    EXPECT_EQ(interp.RunScript(LStr("args()")), 7);
    EXPECT_EQ(interp.Arg(0), 0); // no call runs
}

} // namespace
