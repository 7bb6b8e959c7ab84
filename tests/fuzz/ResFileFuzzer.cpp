// libFuzzer target for the resource file reader, and for the string-list and text readers over
// the resources of files it accepts. Each input is tried as it is and once more with its
// checksum field made to match, so that inputs get past the checksum to the table checks.

#include "framework/LResFile.h"
#include "framework/LResFiles.h"
#include "framework/LStrListRes.h"
#include "framework/LTextRes.h"
#include "platform/PlatformResFile.h"
#include "platform/PlatformResFileFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

uint32_t Sum(const uint8_t* bytes, size_t size)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += bytes[i];
    return sum;
}

void Exercise(const uint8_t* data, size_t size)
{
    PlatformResFile file;
    if (file.OpenBytes(data, size) != kPlatformResFileOk)
        return;
    if (OpenResFileBytes(data, uint32_t(size), kSystemResFile) != kResFileOk)
        __builtin_trap(); // the two openings must agree
    LResFile source(kSystemResFile);
    volatile uint32_t sink = 0;
    for (uint32_t i = 0; i < file.Count(); ++i) {
        PlatformResEntry entry;
        PlatformResEntry byNumber;
        PlatformResEntry byName;
        if (!file.EntryAt(i, entry) || !file.Find(entry.mType, entry.mNumber, byNumber) ||
            !file.FindNamed(entry.mType, entry.mName, entry.mNameLength, byName) ||
            byNumber.mData != entry.mData || byName.mData != entry.mData)
            __builtin_trap(); // every entry is found both ways
        sink = sink + Sum(entry.mData, entry.mSize) +
               Sum(reinterpret_cast<const uint8_t*>(entry.mName), entry.mNameLength);

        LResId id(entry.mNumber);
        if (entry.mType == FourCC("TTXT")) {
            LTextRes text(id, &source, entry.mType);
            sink = sink + text.Text().Length();
            continue;
        }
        LRefOf<LStrListHolder> list;
        LoadStrList(list, entry.mType, id, &source);
        uint32_t count = GetStrListCount(list);
        uint32_t limit = count < 64 ? count + 1 : 64;
        for (uint32_t n = 0; n < limit; ++n)
            sink = sink + GetStrListString(list, n).Length();
        for (uint32_t n = limit; n > 0; --n)
            sink = sink + GetStrListString(list, n - 1).Length();
    }
    CloseResFile(kSystemResFile);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Exercise(data, size);
    if (size >= kResFileChecksummedAt) {
        std::vector<uint8_t> fixed(data, data + size);
        uint32_t crc = ResFileChecksum(fixed.data() + kResFileChecksummedAt,
                                       fixed.size() - kResFileChecksummedAt);
        for (int k = 0; k < 4; ++k)
            fixed[kResFileChecksumAt + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
        Exercise(fixed.data(), fixed.size());
    }
    return 0;
}
