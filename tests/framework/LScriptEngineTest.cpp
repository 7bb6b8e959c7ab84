// The compiled layout language: one table of texts and the values their top level gives,
// compiled with and without the optimiser; the error codes as a table; the calls from
// outside; and the bounds that stop runaway scripts. Expected values follow the language's
// rules (wrapping 32-bit arithmetic, a zero divisor giving 0, the top level's value being the
// last assignment not followed by ';').
//
// The recursion cases also run under AddressSanitizer in CI, where a push outside the
// evaluation stack's allocation fails them.

#include "framework/LScriptEngine.h"
#include "framework/LSourceReader.h"

#include "foundation/LMemReadStream.h"
#include "foundation/LStrBuilder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct Outcome {
    u32 mError;
    bool mRan;
    i32 mValue;
};

u32 Compile(LScriptEngine& engine, const std::string& text)
{
    return engine.CompileText(text.data(), u32(text.size()));
}

Outcome CompileAndRun(LScriptEngine& engine, const std::string& text)
{
    Outcome out{};
    out.mError = Compile(engine, text);
    out.mRan = engine.Call(nullptr, 0, nullptr, out.mValue);
    return out;
}

struct ValueCase {
    const char* mWhat;
    std::string mText;
    i32 mValue;
};

const ValueCase kValues[] = {
    // The top level: the last assignment not followed by ';'; line breaks separate nothing
    // and the token that ends an assignment is skipped.
    {"the last value", "a = 1; b = a + 2; b", 3},
    {"a ';' after the last value leaves nothing", "a = 1; b = a + 2; b;", 0},
    {"the empty text", "", 0},
    {"a line break is no separator: 8 is skipped", "7\n8", 7},
    {"'%' is skipped like a blank", "%5", 5},
    {"comments", "1 + /* 2 + */ 3 // + 4\n", 4},

    // Operators and their precedence.
    {"conditional", "1 ? 5 : 6", 5},
    {"a missing else part", "0 ? 5", 0},
    {"conditionals nest to the right", "0 ? 1 : 0 ? 2 : 3", 3},
    {"assignment below the conditional", "x = 1 ? 5 : 6; x", 5},
    {"or of zeros", "0 | 0", 0},
    {"or gives the right side's value", "0 | 5", 5},
    {"or gives 1 for a true left side", "7 | 5", 1},
    {"or skips its right side", "x = 0; 7 | (x = 3); x", 0},
    {"or runs its right side", "x = 0; 0 | (x = 3); x", 3},
    {"and with a zero", "4 & 0", 0},
    {"and gives the right side's value", "2 & 5", 5},
    {"and skips its right side", "x = 0; 0 & (x = 3); x", 0},
    {"and above or", "1 | 0 & 0", 1},
    {"less", "3 < 4", 1},
    {"'^' is not equal", "3 ^ 3", 0},
    {"comparisons", "(2 <= 2) + (3 >= 4) * 10 + (5 > 4) * 100 + (1 == 1) * 1000 + (1 != 2) * 10000", 11101},
    {"comparisons are signed", "-1 < 0", 1},
    {"additive above relational", "1 + 2 < 4", 1},
    {"equality below relational", "1 < 2 == 1", 1},
    {"multiplicative above additive", "2 + 3 * 4", 14},
    {"left to right", "7 - 2 - 3", 2},
    {"not", "!0 + !5", 1},
    {"unary plus", "+4", 4},
    {"two minuses cancel", "- -7", 7},
    {"minus binds tighter than '*'", "-2 * 3", -6},
    {"minus of a block", "- (3)", -3},

    // Division and wrapping.
    {"division truncates toward zero", "-7 / 2", -3},
    {"a zero divisor gives 0", "7 / 0", 0},
    {"a zero divisor gives only the quotient 0", "2 * 3 / 0 * 4 + 1", 1},
    {"a zero argument as divisor", "f # (10 / $0); f(0)", 0},
    {"divide into a variable by 0", "x = 7; x /= 0; x", 0},
    {"addition wraps", "2147483647 + 1", INT_MIN},
    {"multiplication wraps", "65536 * 65536", 0},
    {"digits wrap: 4294967295", "4294967295", -1},
    {"digits wrap: 4294967296", "4294967296", 0},
    {"a number's fraction is dropped", "12.9", 12},
    {"a point and a digit start a number", ".5 + 1", 1},

    // Assignments and increments.
    {"compound assignments and increments", "x = 5; x += 2; x++; x", 8},
    {"a post-increment gives the old value", "x = 5; y = x++; y", 5},
    {"and increments", "x = 5; y = x++; x", 6},
    {"a pre-increment gives the new value", "x = 5; ++x", 6},
    {"decrements", "x = 5; x--; --x", 3},
    {"compound assignments in turn", "x = 2; x *= 3; x -= 1; x /= 2; x", 2},
    {"assignments are right-associative", "a = b = 3; a + b", 6},
    {"a compound assignment's value", "x = 4; y = (x += 3); y", 7},

    // Blocks and loops.
    {"a block's value", "(1; 2)", 2},
    {"a block ending in ';' is 0", "(1; 2;)", 0},
    {"the empty block", "()", 0},
    {"a loop", "i = 0; s = 0; @ (i < 4) (s += i; i++;); s", 6},
    {"a loop's value", "@ 0 1", 0},

    // Functions, arguments and locals.
    {"arguments by number", "f # ($0 + $1); f(2, 3)", 5},
    {"the argument count", "g # $#; g(7, 8, 9)", 3},
    {"an argument beyond the count", "h # $5; h(1, 2)", 0},
    {"a negative argument number", "h # $(0 - 1); h(4)", 0},
    {"the second argument", "h # $1; h(4, 9)", 9},
    {"a definition's value", "f # 5", 0},
    {"a call in an expression leaves one value", "f # ($0 * $1); 1 + f(2, 3) * 2", 13},
    {"a function reads a global defined before it", "x = 1; f # (y = 5; y + x); f()", 6},
    {"a function's own name is a local", "f # (y = 5); f(); y", 0},
    {"a global defined after a function is not its", "f # (z = 4); z = 1; f(); z", 1},
    {"a function changes a global", "x = 3; f # (x = x + 1); f(); f(); x", 5},
    {"locals are 0 at every call", "f # (n += 1); f(); f()", 1},
    {"the newest definition answers", "f # 1; f # 2; f()", 2},
    {"a call keeps the definition it was compiled with", "f # 1; g # f(); f # 2; g()", 1},
    {"a function defined in a function", "f # (g # 7; 0); g()", 7},
    {"recursion", "f # ($0 ? $0 + f($0 - 1) : 0); f(10)", 55},
    {"a string literal names a function", "\"a b\" # 1; \"a b\"()", 1},
    {"adjacent literals join", "\"ab\"  \"c\" # 4; abc()", 4},
    {"an escape in a literal", "\"a\\tb\" # 3; \"a\\tb\"()", 3},

    // Elements and members read as their container and change no variable.
    {"an element", "x = 5; x[3]", 5},
    {"assigning an element", "x = 5; x[3] = 9", 9},
    {"leaves the variable", "x = 5; x[3] = 9; x", 5},
    {"a member", "x = 5; x.size", 5},
    {"an element's post-increment", "x = 5; x[1]++", 5},
    {"an element's pre-increment", "x = 5; ++x[1]", 6},
    {"an element's compound assignment", "x = 5; x[0] += 2", 7},
    {"an element as right operand", "x = 5; y = 3 + x[1]; y", 8},
    {"a discarded element assignment", "x = 5; x[0] = 1; x[0] -= 1; x", 5},
    // A discarded element read drops its container and index too: in a loop anything left
    // behind would pile up beyond the stack.
    {"a discarded element in a loop", "i = 0; x = 5; @ (i < 50000) (x[i]; x.m; i++); i", 50000},

    // The natives of every engine.
    {"max", "max(3, 9, 4)", 9},
    {"min of one", "min(3)", 3},
    {"min is signed", "min(3, -2, 7)", -2},
    {"abs", "abs(-5)", 5},
    {"abs of the smallest value", "abs(-2147483648)", INT_MIN},
    {"arraylength", "arraylength(7)", 0},
};

// The smallest value divided by -1 wraps to itself on every way a quotient is computed, and
// nothing overflows a signed type (the sanitizer run would say so).
const ValueCase kWrapping[] = {
    {"generic division", "m = -2147483648; m / -1", INT_MIN},
    {"divided by a variable (fused)", "m = -2147483648; d = -1; m / d", INT_MIN},
    {"divide into, value used", "m = -2147483648; (m /= -1)", INT_MIN},
    {"divide into, value dropped", "m = -2147483648; m /= -1; m", INT_MIN},
    {"divide into a local", "f # (m = $0; m /= -1; m); f(-2147483648)", INT_MIN},
    {"divide into an element", "m = -2147483648; m[0] /= -1", INT_MIN},
    {"negation", "m = -2147483648; -m", INT_MIN},
    {"multiplied by -1", "m = -2147483648; d = -1; m * d", INT_MIN},
    {"add into", "m = 2147483647; m += 1; m", INT_MIN},
    {"subtract into", "m = -2147483648; m -= 1; m", INT_MAX},
    {"multiply into", "m = 65536; m *= 65536; m", 0},
    {"increments", "m = 2147483647; m++; ++m; m", INT_MIN + 1},
    {"fused subtraction", "m = 1; -2147483648 - m", INT_MAX},
    {"a negative constant folded", "- -2147483648", INT_MIN},
};

class LScriptEngineTest : public ::testing::TestWithParam<bool> {};

TEST_P(LScriptEngineTest, TextsGiveTheirValues)
{
    for (const ValueCase* table : {kValues, kWrapping}) {
        size_t count = table == kValues ? std::size(kValues) : std::size(kWrapping);
        for (size_t i = 0; i < count; ++i) {
            const ValueCase& c = table[i];
            SCOPED_TRACE(std::string(c.mWhat) + ": " + c.mText);
            LScriptEngine engine;
            engine.SetOptimize(GetParam());
            Outcome out = CompileAndRun(engine, c.mText);
            ASSERT_EQ(out.mError, LScriptEngine::kErrNone)
                << LScriptEngine::ScriptErrorName(out.mError);
            ASSERT_TRUE(out.mRan);
            EXPECT_EQ(out.mValue, c.mValue);
        }
    }
}

// Recursion: the stack need known when a function calls itself is its need so far, so each
// call checks again and the stack grows; beyond the call depth a call gives 0.
TEST_P(LScriptEngineTest, RecursionGrowsTheStackAndBottomsOutWithZero)
{
    LScriptEngine engine;
    engine.SetOptimize(GetParam());
    const std::string text =
        "f # ($0 ? 1 + (2 + (3 + (4 + (5 + (6 + (7 + (8 + f($0 - 1)))))))) : 0);"
        "g # (1 + g())";
    ASSERT_EQ(Compile(engine, text), LScriptEngine::kErrNone);
    const u32 slotsBefore = engine.StackSlots();
    const struct {
        const char* mName;
        i32 mArg;
        i32 mValue;
    } cases[] = {
        {"f", 60, 60 * 36},                            // 60 calls deep
        {"f", 1000, i32(LScriptEngine::kMaxCallDepth) * 36}, // every call beyond 64 gives 0
        {"g", 0, i32(LScriptEngine::kMaxCallDepth)},
    };
    for (const auto& c : cases) {
        i32 value = -1;
        ASSERT_TRUE(engine.Call(c.mName, 1, &c.mArg, value)) << c.mName << "(" << c.mArg << ")";
        EXPECT_EQ(value, c.mValue) << c.mName << "(" << c.mArg << ")";
    }
    EXPECT_GT(engine.StackSlots(), slotsBefore);
}

// A step is a loop's round or a call, not an instruction, so a run that fits with the
// optimiser fits without it. The call of the top level is the first step.
TEST_P(LScriptEngineTest, TheStepBudgetCountsRoundsAndCalls)
{
    for (u32 rounds : {LScriptEngine::kStepBudget - 1, LScriptEngine::kStepBudget}) {
        LScriptEngine engine;
        engine.SetOptimize(GetParam());
        std::string text = "i = 0; @ (i < " + std::to_string(rounds) + ") (i++; i * 2 + 1); i";
        Outcome out = CompileAndRun(engine, text);
        ASSERT_EQ(out.mError, LScriptEngine::kErrNone);
        EXPECT_EQ(out.mRan, rounds < LScriptEngine::kStepBudget) << rounds;
        if (out.mRan) {
            EXPECT_EQ(out.mValue, i32(rounds));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Optimiser, LScriptEngineTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST(LScriptEngineErrorTest, EachErrorHasItsCode)
{
    const std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
    const struct {
        std::string mText;
        u32 mError;
    } cases[] = {
        {"f # 1; f(1", LScriptEngine::kErrEOF},
        {"(1", LScriptEngine::kErrEOF},
        {"1 +", LScriptEngine::kErrEOF},
        {"x[1", LScriptEngine::kErrEOF},
        {"[ 1", LScriptEngine::kErrPrim},
        {"1 + )", LScriptEngine::kErrPrim},
        {deep, LScriptEngine::kErrPrim}, // nests deeper than the compiler goes
        {"(1 2)", LScriptEngine::kErrClose},
        {"x[1 2]", LScriptEngine::kErrClose},
        {"f # 1; f(1 2)", LScriptEngine::kErrArgList},
        {"max()", LScriptEngine::kErrNumArgs},
        {"abs(1, 2)", LScriptEngine::kErrNumArgs},
        {"nothing(1)", LScriptEngine::kErrNoMethod},
        {"f(); f # 1", LScriptEngine::kErrNoMethod}, // defined later in the text
        {"3 = 4", LScriptEngine::kErrNoLvalue},
        {"a + b = 4", LScriptEngine::kErrNoLvalue},
        {"x = 1; x++ ++", LScriptEngine::kErrNoLvalue},
        {"++3", LScriptEngine::kErrNoLvalue},
        {"x = 1; - -x = 2", LScriptEngine::kErrNoLvalue}, // also when the minuses cancel
        {"x = 1; ++- -x", LScriptEngine::kErrNoLvalue},
        {"x.", LScriptEngine::kErrMember},
        {"[; max()", LScriptEngine::kErrPrim}, // the first error wins
    };
    for (const auto& c : cases) {
        for (bool optimize : {true, false}) {
            SCOPED_TRACE((c.mText.size() > 40 ? c.mText.substr(0, 40) + "..." : c.mText) +
                         (optimize ? ", optimiser on" : ", optimiser off"));
            LScriptEngine engine;
            engine.SetOptimize(optimize);
            Outcome out = CompileAndRun(engine, c.mText);
            EXPECT_EQ(out.mError, c.mError) << LScriptEngine::ScriptErrorName(out.mError);
            EXPECT_FALSE(out.mRan);
        }
    }
}

TEST(LScriptEngineErrorTest, AFailedCompilationRefusesEveryCallUntilTheNextGoodOne)
{
    LScriptEngine engine;
    i32 value = 77;
    EXPECT_EQ(engine.ErrorCode(), LScriptEngine::kErrEOF); // nothing compiled yet
    EXPECT_FALSE(engine.Call(nullptr, 0, nullptr, value));

    const std::string bad = "f # 1; g # 2; 3 = 4";
    EXPECT_EQ(Compile(engine, bad), LScriptEngine::kErrNoLvalue);
    EXPECT_FALSE(engine.Call("f", 0, nullptr, value));
    EXPECT_FALSE(engine.Call(nullptr, 0, nullptr, value));
    EXPECT_EQ(value, 77);

    const std::string good = "f # 1; 5";
    EXPECT_EQ(Compile(engine, good), LScriptEngine::kErrNone);
    EXPECT_TRUE(engine.Call("f", 0, nullptr, value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(engine.Call("g", 0, nullptr, value)); // gone with the old module
}

TEST(LScriptEngineErrorTest, TheErrorIsPrintedWithItsLineAndColumn)
{
    const struct {
        const char* mWhat;
        std::string mText;
    } cases[] = {
        {"line feeds", "a = 1;\nb = 2;\nabc = [ 5"},
        {"CR LF is one line end", "a = 1;\r\nb = 2;\r\nabc = [ 5"},
        {"carriage returns", "a = 1;\rb = 2;\rabc = [ 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        LMemReadStream memory(c.mText.data(), c.mText.size());
        LSourceReader reader(memory);
        LScriptEngine engine;
        engine.Compile(reader);
        LStrBuilder out;
        reader.PrintError(out);
        EXPECT_STREQ(out.CStr(), "Error: Prim, Line 3, Char 7\n");
    }
    LMemReadStream memory("1", 1);
    LSourceReader reader(memory);
    LScriptEngine engine;
    engine.Compile(reader);
    LStrBuilder out;
    reader.PrintError(out);
    EXPECT_STREQ(out.CStr(), "");
}

TEST(LScriptEngineCallTest, ArgumentsFromOutsideAndTheirResult)
{
    LScriptEngine engine;
    const std::string text = "f # ($0 - $1); count # $#; last # $($# - 1); x = 4; x";
    ASSERT_EQ(Compile(engine, text), LScriptEngine::kErrNone);
    i32 args[300];
    for (i32 i = 0; i < 300; ++i)
        args[i] = i * 3;
    i32 value = 0;
    ASSERT_TRUE(engine.Call("f", 2, args + 3, value));
    EXPECT_EQ(value, 9 - 12);
    // More arguments than the compiled stack holds: the stack grows for them.
    ASSERT_TRUE(engine.Call("count", 300, args, value));
    EXPECT_EQ(value, 300);
    ASSERT_TRUE(engine.Call("last", 300, args, value));
    EXPECT_EQ(value, 299 * 3);
    EXPECT_FALSE(engine.Call("nothing", 0, nullptr, value));
    ASSERT_TRUE(engine.Call(nullptr, 0, nullptr, value)); // the top level
    EXPECT_EQ(value, 4);
}

TEST(LScriptEngineCallTest, GlobalsAreZeroAfterCompilingAndKeepTheirValuesBetweenCalls)
{
    LScriptEngine engine;
    const std::string text = "n = n + 1; bump # (n += $0)";
    ASSERT_EQ(Compile(engine, text), LScriptEngine::kErrNone);
    i32 value = 0;
    i32 two = 2;
    ASSERT_TRUE(engine.Call(nullptr, 0, nullptr, value));
    ASSERT_TRUE(engine.Call("bump", 1, &two, value));
    EXPECT_EQ(value, 3);
    ASSERT_TRUE(engine.Call(nullptr, 0, nullptr, value)); // the top level again: n = n + 1
    ASSERT_TRUE(engine.Call("bump", 1, &two, value));
    EXPECT_EQ(value, 6);
    ASSERT_EQ(Compile(engine, text), LScriptEngine::kErrNone);
    ASSERT_TRUE(engine.Call("bump", 1, &two, value));
    EXPECT_EQ(value, 2);
}

TEST(LScriptEngineCallTest, ARunThatSpendsItsStepsStopsAndAnswersFalse)
{
    LScriptEngine engine;
    const std::string text = "spin # (@ 1 1); fork # (fork() + fork()); one # 1";
    ASSERT_EQ(Compile(engine, text), LScriptEngine::kErrNone);
    i32 value = 5;
    EXPECT_FALSE(engine.Call("spin", 0, nullptr, value));
    EXPECT_FALSE(engine.Call("fork", 0, nullptr, value)); // 2^64 calls within the depth bound
    EXPECT_EQ(value, 5);
    ASSERT_TRUE(engine.Call("one", 0, nullptr, value)); // the next run has its own budget
    EXPECT_EQ(value, 1);
}

TEST(LScriptEngineCallTest, TheOptimiserShortensTheCode)
{
    const std::string text = "x = 1; y = 2; x = x + y; x++; y; x;";
    u32 sizes[2];
    for (bool optimize : {false, true}) {
        LScriptEngine engine;
        engine.SetOptimize(optimize);
        ASSERT_EQ(Compile(engine, text), LScriptEngine::kErrNone);
        sizes[optimize] = engine.Module().FindFunc("", 0)->mCode.Count();
    }
    EXPECT_LT(sizes[1], sizes[0]);
}

} // namespace
