// Reads arbitrary bytes as a firmware image: the ELF section reader and the devid read. The
// stream traps on any read past the image, so whatever the headers claim, the reader must stay
// inside the bytes it was given.

#include "FuzzSupport.h"

#include "device/CElfReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzzsupport::Check;
    fuzzsupport::MemStream stream(data, size, size);
    const CElfReader reader(stream, size);
    const u32 devid = reader.FindElfSection("devid");
    Check(devid < reader.SectionCount() || devid == 0);
    for (u32 i = 0; i < reader.SectionCount(); ++i) {
        u64 offset = 0;
        u64 length = 0;
        Check(reader.GetElfSection(i, &offset, &length) == (i != 0));
    }
    CFwDevId id;
    if (ReadFirmwareDevId(stream, size, &id)) {
        u64 offset = 0;
        u64 length = 0;
        Check(reader.GetElfSection(devid, &offset, &length) && length >= 4 && offset + 4 <= size);
    }
    return 0;
}
