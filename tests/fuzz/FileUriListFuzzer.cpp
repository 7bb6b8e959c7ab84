// libFuzzer target for the text/uri-list reader (the list comes from the application that
// started a drag). Besides surviving any bytes it checks what the drop code leans on: every
// file found is an absolute path with no NUL, and the count and the lookup agree.

#include "foundation/FileUriList.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFu)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    const u32 count = CountUriListFiles(bytes, u32(size));
    for (u32 i = 0; i <= count; ++i) {
        LStr path;
        const bool found = UriListFileAt(bytes, u32(size), i, path);
        if (found != (i < count))
            __builtin_trap();
        if (found && (path.CStr()[0] != '/' || std::strlen(path.CStr()) != path.Length()))
            __builtin_trap();
    }
    return 0;
}
