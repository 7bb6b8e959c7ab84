#include "tools/ResFileWriter.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kMagic = 0x54565852; // "TVXR"
constexpr uint16_t kVersion = 1;
constexpr uint64_t kHeaderSize = 20;
constexpr uint64_t kEntrySize = 24;
constexpr uint64_t kNameOrderSize = 4;

void Put32(std::vector<uint8_t>& file, uint64_t at, uint32_t value)
{
    file[at] = uint8_t(value >> 24);
    file[at + 1] = uint8_t(value >> 16);
    file[at + 2] = uint8_t(value >> 8);
    file[at + 3] = uint8_t(value);
}

void Put16(std::vector<uint8_t>& file, uint64_t at, uint16_t value)
{
    file[at] = uint8_t(value >> 8);
    file[at + 1] = uint8_t(value);
}

std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

} // namespace

uint32_t ResChecksum(const uint8_t* bytes, size_t size)
{
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool BuildResFile(const std::vector<ResItem>& items, std::vector<uint8_t>& file,
                  std::string& error)
{
    std::vector<const ResItem*> byNumber;
    for (const ResItem& item : items)
        byNumber.push_back(&item);
    std::sort(byNumber.begin(), byNumber.end(), [](const ResItem* a, const ResItem* b) {
        return a->mType != b->mType ? a->mType < b->mType : a->mNumber < b->mNumber;
    });
    std::vector<uint32_t> byName(byNumber.size());
    for (uint32_t i = 0; i < byName.size(); ++i)
        byName[i] = i;
    std::sort(byName.begin(), byName.end(), [&](uint32_t a, uint32_t b) {
        const ResItem* x = byNumber[a];
        const ResItem* y = byNumber[b];
        // Names compare as unsigned bytes, shorter first on a common prefix (std::string does).
        return x->mType != y->mType ? x->mType < y->mType : x->mName < y->mName;
    });

    uint64_t count = byNumber.size();
    uint64_t dataStart = kHeaderSize + count * (kEntrySize + kNameOrderSize);
    uint64_t size = dataStart;
    for (const ResItem* item : byNumber)
        size += item->mName.size() + item->mData.size();
    if (size > 0xFFFFFFFFu) {
        error = "the resources do not fit one file of at most 4 GiB";
        return false;
    }

    file.assign(size_t(size), 0);
    Put32(file, 0, kMagic);
    Put16(file, 4, kVersion);
    Put16(file, 6, 0);
    Put32(file, 8, uint32_t(size));
    Put32(file, 16, uint32_t(count));
    uint64_t at = dataStart;
    for (uint64_t i = 0; i < count; ++i) {
        const ResItem& item = *byNumber[size_t(i)];
        uint64_t entry = kHeaderSize + i * kEntrySize;
        Put32(file, entry, item.mType);
        Put32(file, entry + 4, item.mNumber);
        Put32(file, entry + 8, uint32_t(at));
        Put32(file, entry + 12, uint32_t(item.mName.size()));
        std::copy(item.mName.begin(), item.mName.end(), file.begin() + long(at));
        at += item.mName.size();
        Put32(file, entry + 16, uint32_t(at));
        Put32(file, entry + 20, uint32_t(item.mData.size()));
        std::copy(item.mData.begin(), item.mData.end(), file.begin() + long(at));
        at += item.mData.size();
    }
    uint64_t order = kHeaderSize + count * kEntrySize;
    for (uint64_t i = 0; i < count; ++i)
        Put32(file, order + i * kNameOrderSize, byName[size_t(i)]);
    Put32(file, 12, ResChecksum(file.data() + 16, file.size() - 16));
    return true;
}
