#pragma once

// The independent model of the layout script language (tests/support/layout_script_model.py)
// run as a child process: random scripts with a fixed seed, each with the value the
// interpreter's rules give it. "common" keeps the scripts to the language the compiled layout
// engine shares with the interpreter.

#include "platform/PlatformChildProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

class LayoutScriptModel {
public:
    bool Start(uint32_t seed, uint32_t count, bool common)
    {
        const char* source = std::getenv("TAVRIX_SOURCE_DIR");
        std::string path = std::string(source ? source : ".") + "/tests/support/layout_script_model.py";
        std::vector<std::string> argv{"python3", path, std::to_string(seed), std::to_string(count)};
        if (common)
            argv.push_back("common");
        return mProcess.Start(argv);
    }

    // The next script and its value; false at the end (or on a line that is not one).
    bool Next(std::string& script, int32_t& value)
    {
        std::string line;
        if (!mProcess.ReadLine(line, 30000))
            return false;
        size_t blank = line.find(' ');
        if (blank == std::string::npos)
            return false;
        value = int32_t(std::stol(line.substr(0, blank)));
        script.clear();
        for (size_t i = blank + 1; i + 1 < line.size(); i += 2)
            script += char(std::stoi(line.substr(i, 2), nullptr, 16));
        return true;
    }

    int Wait() { return mProcess.Wait(); }

private:
    PlatformChildProcess mProcess;
};

// Hands every script of the model to check(script, expected value), with the seed and the
// script in the trace of any failure; checks that the model gave them all.
template <class Check>
void ForEachModelScript(uint32_t seed, uint32_t count, bool common, Check check)
{
    LayoutScriptModel model;
    ASSERT_TRUE(model.Start(seed, count, common));
    uint32_t done = 0;
    std::string script;
    int32_t expected;
    while (model.Next(script, expected)) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", script " + std::to_string(done) + ": " +
                     testing::PrintToString(script));
        check(script, expected);
        if (testing::Test::HasFatalFailure())
            return;
        ++done;
    }
    EXPECT_EQ(model.Wait(), 0);
    EXPECT_EQ(done, count) << "seed " << seed;
}
