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

struct Outcome {
    bool mRan;
    i32 mValue;
};

Outcome CallWith(LScriptEngine& engine, const char* name, u32 n)
{
    static const i32 kArgs[] = {3, -1, 0, 2147483647, -2147483647 - 1, 7};
    Outcome out{false, 0};
    out.mRan = engine.Call(name, n, kArgs, out.mValue);
    return out;
}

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

    u32 calls = 0;
    for (const LScriptFunc* f = optimised.Module().mFunctions.Front(); f && calls < kMaxCalls;
         f = SSListOf<LScriptFunc>::Next(f), ++calls) {
        for (u32 n : {0u, 2u, 6u}) {
            Outcome a = CallWith(optimised, f->mName.CStr(), n);
            Outcome b = CallWith(plain, f->mName.CStr(), n);
            fuzzsupport::Check(a.mRan == b.mRan && (!a.mRan || a.mValue == b.mValue));
            fuzzsupport::Check(!a.mRan || error == LScriptEngine::kErrNone);
        }
    }

    LLayoutEngine layout;
    LStr library(text, u32(size));
    LStr joined = JoinLayoutSource(library, LStr(), LStr("pp(0, 0, 0, 10, 10);"), LStr());
    if (layout.CompileText(joined.CStr(), joined.Length()) == LScriptEngine::kErrNone) {
        i32 value;
        layout.Call(nullptr, 0, nullptr, value);
        layout.RunPref();
        layout.RunLayout();
    }
    return 0;
}
