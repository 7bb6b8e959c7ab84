// libFuzzer target for the preference file reader (the file is the user's to edit). Besides
// surviving any bytes it checks that a tree it accepts is written and read back unchanged, so
// a preference file that loads is never changed by being saved again.

#include "platform/PlatformPrefsFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlatformPrefValue tree;
    std::string error;
    if (!PlatformPrefsFromJson(reinterpret_cast<const char*>(data), size, tree, error)) {
        Check(!error.empty() && tree == PlatformPrefValue());
        return 0;
    }
    std::string json;
    Check(PlatformPrefsToJson(tree, json));
    PlatformPrefValue again;
    Check(PlatformPrefsFromJson(json.data(), json.size(), again, error));
    Check(again == tree);
    return 0;
}
