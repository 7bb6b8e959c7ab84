// Random scripts evaluated by the interpreter and by a small evaluator of the same arithmetic
// written independently in Python (tests/support/layout_script_model.py, run as a child
// process). The generator and its seed are fixed; a failure prints the seed and the script.

#include "framework/LScriptInterp.h"
#include "tests/support/LayoutScriptModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr u32 kSeed = 20240607;
constexpr u32 kScripts = 3000;

TEST(LScriptDifferentialTest, RandomScriptsAgreeWithAnIndependentEvaluator)
{
    LayoutScriptModel model;
    ASSERT_TRUE(model.Start(kSeed, kScripts, false));
    u32 count = 0;
    std::string script;
    i32 expected;
    while (model.Next(script, expected)) {
        LScriptInterp interp;
        i32 value = interp.RunScript(LStr(script.data(), u32(script.size())));
        ASSERT_EQ(value, expected) << "seed " << kSeed << ", script " << count << ": "
                                   << testing::PrintToString(script);
        ++count;
    }
    EXPECT_EQ(model.Wait(), 0);
    EXPECT_EQ(count, kScripts) << "seed " << kSeed;
}

} // namespace
