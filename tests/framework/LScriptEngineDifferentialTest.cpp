// Random scripts of the language that the compiled layout engine shares with the interpreter
// (tests/support/layout_script_model.py, "common"), each run by the interpreter and compiled
// with and without the optimiser: all three give the independent model's value. The
// generator and its seed are fixed; a failure prints the seed and the script.

#include "framework/LScriptEngine.h"
#include "framework/LScriptInterp.h"
#include "tests/support/LayoutScriptModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr u32 kSeed = 20240815;
constexpr u32 kScripts = 3000;

TEST(LScriptEngineDifferentialTest, TheCommonLanguageGivesTheInterpretersValues)
{
    LayoutScriptModel model;
    ASSERT_TRUE(model.Start(kSeed, kScripts, true));
    u32 count = 0;
    std::string script;
    i32 expected;
    while (model.Next(script, expected)) {
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", script " + std::to_string(count) +
                     ": " + testing::PrintToString(script));
        LScriptInterp interp;
        ASSERT_EQ(interp.RunScript(LStr(script.data(), u32(script.size()))), expected);
        for (bool optimize : {true, false}) {
            LScriptEngine engine;
            engine.SetOptimize(optimize);
            ASSERT_EQ(engine.CompileText(script.data(), u32(script.size())),
                      LScriptEngine::kErrNone)
                << "optimiser " << optimize;
            i32 value = 0;
            ASSERT_TRUE(engine.Call(nullptr, 0, nullptr, value)) << "optimiser " << optimize;
            ASSERT_EQ(value, expected) << "optimiser " << optimize;
        }
        ++count;
    }
    EXPECT_EQ(model.Wait(), 0);
    EXPECT_EQ(count, kScripts) << "seed " << kSeed;
}

} // namespace
