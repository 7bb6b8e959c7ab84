// Unpacks arbitrary bytes as a firmware package. Byte 0 chooses the form of the rest:
//   even  the rest is the package as stored (an LZSS stream and the 8-byte trailer);
//   odd   the rest is the decoded item stream, compressed here into literals with a trailer,
//         so that the item parser sees inputs of every shape.
// The trailer must never be read, and the payload can be no larger than the decoder can make.

#include "FuzzSupport.h"

#include "device/CTXsFwUpdate.h"
#include "tests/support/LzssTestEncoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzzsupport::Check;
    if (size < 1)
        return 0;
    std::vector<u8> package;
    if (data[0] & 1) {
        lzsstest::BitWriter w;
        for (size_t i = 1; i < size; ++i)
            w.Literal(data[i]);
        if (data[0] & 2)
            w.End();
        package = w.Data();
        package.insert(package.end(), 8, 0xFF); // a trailer of literals if it were decoded
    } else {
        package.assign(data + 1, data + size);
    }
    const u64 trailerAt = package.size() > 8 ? package.size() - 8 : 0;
    fuzzsupport::MemStream stream(package.data(), package.size(), trailerAt);
    LArrayOf<u8> payload;
    const bool found = ParseFirmwarePackage(stream, package.size(), payload);
    Check(found == (payload.Count() != 0));
    Check(u64(payload.Count()) <= trailerAt * 8);
    if ((data[0] & 1) && found)
        Check(payload.Count() < size);
    return 0;
}
