// libFuzzer target for the URL and volume URL readers (URLs come from set files and
// preferences). Besides surviving any text it checks the two guarantees the file layer leans
// on: a POSIX path made from a URL never holds a "." or ".." component, and a path has one URL
// spelling (converting a converted path again gives the same URL).

#include "foundation/LStrBuilder.h"
#include "foundation/LURLParts.h"
#include "foundation/UrlHelpers.h"
#include "foundation/VolumeUrl.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

bool HasStepComponent(const char* path)
{
    const char* p = path;
    while (*p) {
        while (*p == '/')
            ++p;
        const char* start = p;
        while (*p && *p != '/')
            ++p;
        size_t n = size_t(p - start);
        if ((n == 1 && start[0] == '.') || (n == 2 && start[0] == '.' && start[1] == '.'))
            return true;
    }
    return false;
}

bool Same(const LStr& a, const LStr& b)
{
    return a.Length() == b.Length() && std::memcmp(a.CStr(), b.CStr(), a.Length()) == 0;
}

void CheckPath(const LStr& path)
{
    if (path.IsEmpty())
        return;
    if (path.CStr()[0] != '/' || HasStepComponent(path.CStr()))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* t = text.c_str(); // cut at an embedded NUL, as every caller's text would be

    LURLParts parts(t);
    LStrBuilder composed;
    parts.Compose(composed);
    LURLParts again(composed.CStr());
    LURLParts resolved(t);
    resolved.ResolveAgainst(LURLParts("file:///Root/a/b"), false);
    resolved.ResolveAgainst(parts, true);

    LStr path = VolumeUrlToPosixPath(t);
    CheckPath(path);
    if (!path.IsEmpty()) {
        LStr url = PosixPathToVolumeUrl(path.CStr());
        LStr back = VolumeUrlToPosixPath(url.CStr());
        if (!Same(back, path) || !Same(PosixPathToVolumeUrl(back.CStr()), url))
            __builtin_trap();
    }
    CheckPath(VolumeUrlToPosixPath(PosixPathToVolumeUrl(t).CStr()));

    LStr made;
    if (MakeDirPath(t, made, false))
        CheckPath(VolumeUrlToPosixPath(made.CStr()));

    LStr name;
    SplitUrlPath(t, name);
    LStr numbered(t);
    MakeNumberedUrl(numbered, 2);
    if (FindFileExt(t) > text.size())
        __builtin_trap();
    FileExtLower(t);
    const char* cursor = t;
    while (!NextUrlSegment(cursor).IsEmpty()) {
    }
    LStr resolvedName("file:///Root/a/b");
    ResolveUrlPath(resolvedName, t);
    return 0;
}
