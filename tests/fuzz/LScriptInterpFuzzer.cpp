// libFuzzer target for the layout script interpreter and its authoring check: any bytes, run
// as the three scripts of one layout pass, must end within the interpreter's bounds (calls,
// nesting and the token budget of each run), leave no call open, and give the same values in
// a fresh interpreter; the check must end on any text.

#include "framework/LLayoutInterp.h"
#include "framework/LLayoutLibrary.h"
#include "framework/LScriptCheck.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {

struct PassValues {
    i32 mValues[3];
    CLRect mRect;
};

PassValues RunPass(const LStr& text)
{
    LLayoutLibrary library; // no resource chain: an empty library
    LLayoutInterp interp(nullptr, nullptr, &library);
    PassValues out{};
    for (i32& value : out.mValues) {
        value = interp.RunScript(text);
        fuzzsupport::Check(interp.ArgCount() == 0);
    }
    out.mRect = interp.LayoutRect();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0; // longer texts only repeat what shorter ones reach, more slowly
    LStr text(reinterpret_cast<const char*>(data), u32(size));
    PassValues first = RunPass(text);
    PassValues second = RunPass(text);
    for (int i = 0; i < 3; ++i)
        fuzzsupport::Check(first.mValues[i] == second.mValues[i]);
    fuzzsupport::Check(first.mRect == second.mRect);

    LScriptProblem problem;
    for (LScriptRole role : {LScriptRole::kDeclarations, LScriptRole::kSize})
        if (!CheckLayoutScript(text, role, problem))
            fuzzsupport::Check(problem.mLine >= 1 && problem.mMessage && *problem.mMessage);
    return 0;
}
