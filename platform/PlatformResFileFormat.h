#pragma once

// The byte layout of a compiled resource file and of a compiled string list: the one
// description that the resource compiler (tools/ResFileWriter.h, tools/ResSourceReaders.h)
// writes by and the readers (platform/PlatformResFile.h, framework/LStrListRes.h) read by.
// docs/resources.md tells the same in prose. Integers are unsigned and big-endian; a type is
// a four-character code, first character in the high byte.
//
// Header only and standard library only: the build-time compiler includes it without linking
// the platform layer.

#include <array>
#include <cstddef>
#include <cstdint>

// The header.
constexpr uint32_t kResFileMagic = 0x54565852; // the bytes "TVXR"
constexpr uint16_t kResFileVersion = 1;
constexpr uint32_t kResFileMagicAt = 0;       // u32
constexpr uint32_t kResFileVersionAt = 4;     // u16
constexpr uint32_t kResFileReservedAt = 6;    // u16, 0
constexpr uint32_t kResFileSizeAt = 8;        // u32, the size of the whole file
constexpr uint32_t kResFileChecksumAt = 12;   // u32, ResFileChecksum of the checksummed bytes
constexpr uint32_t kResFileChecksummedAt = 16; // the checksum covers the bytes from here on
constexpr uint32_t kResFileCountAt = 16;      // u32, the entry count N
constexpr uint32_t kResFileHeaderSize = 20;

// The index: N entries from the end of the header, strictly increasing by (type, number).
constexpr uint32_t kResEntrySize = 24;
constexpr uint32_t kResEntryTypeAt = 0;        // u32
constexpr uint32_t kResEntryNumberAt = 4;      // u32
constexpr uint32_t kResEntryNameOffsetAt = 8;  // u32, from the start of the file
constexpr uint32_t kResEntryNameLengthAt = 12; // u32, 0 to kResMaxNameLength
constexpr uint32_t kResEntryDataOffsetAt = 16; // u32, from the start of the file
constexpr uint32_t kResEntryDataLengthAt = 20; // u32
constexpr uint32_t kResMaxNameLength = 255;

// The name order after the index: N u32 entry indexes, strictly increasing by (type, name);
// names are bytes without a terminator, compared as unsigned bytes, a name before every longer
// name it begins. The data area (names and resource bytes) follows.
constexpr uint32_t kResNameOrderItemSize = 4;

constexpr uint64_t ResFileEntryAt(uint64_t i)
{
    return kResFileHeaderSize + i * kResEntrySize;
}

constexpr uint64_t ResFileNameOrderAt(uint64_t count, uint64_t i)
{
    return ResFileEntryAt(count) + i * kResNameOrderItemSize;
}

constexpr uint64_t ResFileDataStart(uint64_t count)
{
    return ResFileNameOrderAt(count, count);
}

// CRC-32 as zlib and PNG compute it (polynomial 0xEDB88320 reflected, initial and final value
// 0xFFFFFFFF).
inline uint32_t ResFileChecksum(const void* bytes, size_t size)
{
    static constexpr std::array<uint32_t, 256> kTable = [] {
        std::array<uint32_t, 256> table{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = kTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// A compiled string list ('CST#', 'TMNB', 'TMNU', 'TLYO'): a u16 count, then that many
// NUL-terminated UTF-8 strings. Text, images and raw data are the bytes of their source.
constexpr uint32_t kResStrListCountSize = 2;
constexpr uint32_t kResStrListMaxCount = 0xFFFF;
