// Random scripts evaluated by the interpreter and by a small evaluator of the same arithmetic
// written independently in Python (tests/support/layout_script_model.py, run as a child
// process); then random scripts of the language that the compiled layout engine shares with
// the interpreter, run by the interpreter and compiled with and without the optimiser: all
// give the model's value. The generator and its seeds are fixed; a failure prints the seed
// and the script.

#include "framework/LScriptEngine.h"
#include "framework/LScriptInterp.h"
#include "tests/support/LayoutScriptModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr u32 kScripts = 3000;

i32 Interpret(const std::string& script)
{
    LScriptInterp interp;
    return interp.RunScript(LStr(script.data(), u32(script.size())));
}

TEST(LScriptDifferentialTest, RandomScriptsAgreeWithAnIndependentEvaluator)
{
    ForEachModelScript(20240607, kScripts, false, [](const std::string& script, i32 expected) {
        ASSERT_EQ(Interpret(script), expected);
    });
}

TEST(LScriptDifferentialTest, TheCompiledEngineGivesTheInterpretersValuesOnTheCommonLanguage)
{
    ForEachModelScript(20240815, kScripts, true, [](const std::string& script, i32 expected) {
        ASSERT_EQ(Interpret(script), expected);
        for (bool optimize : {true, false}) {
            SCOPED_TRACE(optimize ? "optimiser on" : "optimiser off");
            LScriptEngine engine;
            engine.SetOptimize(optimize);
            ASSERT_EQ(engine.CompileText(script.data(), u32(script.size())),
                      LScriptEngine::kErrNone);
            i32 value = 0;
            ASSERT_TRUE(engine.Call(nullptr, 0, nullptr, value));
            ASSERT_EQ(value, expected);
        }
    });
}

} // namespace
