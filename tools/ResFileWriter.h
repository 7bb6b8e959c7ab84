#pragma once

// Writes the compiled resource file: a header with magic, version, size and checksum, the
// index sorted by (type, number), the name order sorted by (type, name), then names and data,
// laid out as platform/PlatformResFileFormat.h gives. Standard library only.

#include <cstdint>
#include <string>
#include <vector>

struct ResItem {
    uint32_t mType = 0;   // four-character code, first character in the high byte
    uint32_t mNumber = 0;
    std::string mName;    // 1 to 255 bytes
    std::vector<uint8_t> mData;
};

// The whole file for the items (in any order; (type, number) and (type, name) must be unique
// and names at most 255 bytes, as the manifest reader makes sure). False, with a message, when
// the file would not fit the format's 32-bit sizes.
bool BuildResFile(const std::vector<ResItem>& items, std::vector<uint8_t>& file,
                  std::string& error);
