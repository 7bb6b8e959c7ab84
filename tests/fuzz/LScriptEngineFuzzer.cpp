// libFuzzer target for the compiled layout engine: any bytes compile to one error code, the
// same with and without the optimiser; a module that compiled answers every call within the
// machine's bounds, with the same results either way; the same bytes as the library of a
// layout load and run as PREF and LAYO. The sanitizers catch any stack slot written outside
// its allocation.

#include "framework/LLayoutEngine.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr u32 kMaxCalls = 8; // functions called per module

const i32 kArgs[] = {3, -1, 0, 2147483647, -2147483647 - 1, 7};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0; // longer texts only repeat what shorter ones reach, more slowly
    const char* text = reinterpret_cast<const char*>(data);
    LLayoutEngine optimised;
    LLayoutEngine plain;
    plain.SetOptimize(false);
    u32 error = optimised.CompileText(text, u32(size));
    fuzzsupport::Check(error <= LScriptEngine::kErrMember);
    fuzzsupport::Check(plain.CompileText(text, u32(size)) == error);

    // A call of a function that exists answers false only when it spent its steps; the rest
    // of such a module is left alone, a runaway takes long enough once.
    bool runaway = false;
    u32 calls = 0;
    for (const LScriptFunc* f = optimised.Module().mFunctions.Front(); f && calls < kMaxCalls;
         f = SSListOf<LScriptFunc>::Next(f), ++calls) {
        u32 n = calls % 3 * 3; // 0, 3 or 6 arguments
        i32 a = 0, b = 0;
        bool ranA = optimised.Call(f->mName.CStr(), n, kArgs, a);
        bool ranB = plain.Call(f->mName.CStr(), n, kArgs, b);
        fuzzsupport::Check(ranA == ranB && (!ranA || a == b));
        fuzzsupport::Check(!ranA || error == LScriptEngine::kErrNone);
        if (!ranA) {
            runaway = true;
            break;
        }
    }
    if (runaway)
        return 0;

    LLayoutEngine layout;
    LStr library(text, u32(size));
    LStr joined = JoinLayoutSource(library, LStr(), LStr("pp(0, 0, 0, 10, 10);"), LStr());
    i32 value;
    if (layout.CompileText(joined.CStr(), joined.Length()) == LScriptEngine::kErrNone &&
        layout.Call(nullptr, 0, nullptr, value) && layout.RunPref())
        layout.RunLayout();
    return 0;
}
