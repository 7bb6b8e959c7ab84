/*
 * Lays out a list of resources as the bytes of one compiled file, in memory. BuildResFile sorts
 * pointers to the items, then indices into that order, and adds up the size before it allocates
 * the output. Header, entries, names, data and name order then go to computed offsets through
 * Put32 and Put16, with the checksum last, since it covers bytes written before it.
 */
#include "tools/ResFileWriter.h"

#include "platform/PlatformResFileFormat.h"

#include <algorithm>

namespace {

// Big-endian whatever the host, so 0x01020304 is stored as 01 02 03 04. The buffer must already
// reach at + 4.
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

} // namespace

bool BuildResFile(const std::vector<ResItem>& items, std::vector<uint8_t>& file,
                  std::string& error)
{
    std::vector<const ResItem*> byNumber;
    for (const ResItem& item : items)
        byNumber.push_back(&item);
    // std::sort may reorder equal elements; the result does not depend on the input order because
    // (type, number) is unique.
    std::sort(byNumber.begin(), byNumber.end(), [](const ResItem* a, const ResItem* b) {
        return a->mType != b->mType ? a->mType < b->mType : a->mNumber < b->mNumber;
    });
    // Holds positions in byNumber, not in items: numbers 1 "b" and 2 "a" of one type give {1, 0}.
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
    uint64_t dataStart = ResFileDataStart(count);
    uint64_t size = dataStart;
    for (const ResItem* item : byNumber)
        size += item->mName.size() + item->mData.size();
    // Checked in 64 bits before any narrowing: no offset or length below exceeds size, so the
    // uint32_t casts lose nothing.
    if (size > 0xFFFFFFFFu) {
        error = "the resources do not fit one file of at most 4 GiB";
        return false;
    }

    file.assign(size_t(size), 0);
    Put32(file, kResFileMagicAt, kResFileMagic);
    Put16(file, kResFileVersionAt, kResFileVersion);
    Put16(file, kResFileReservedAt, 0);
    Put32(file, kResFileSizeAt, uint32_t(size));
    Put32(file, kResFileCountAt, uint32_t(count));
    // Runs from dataStart to the end of the file; each name is followed directly by its data,
    // without padding.
    uint64_t at = dataStart;
    for (uint64_t i = 0; i < count; ++i) {
        const ResItem& item = *byNumber[size_t(i)];
        uint64_t entry = ResFileEntryAt(i);
        Put32(file, entry + kResEntryTypeAt, item.mType);
        Put32(file, entry + kResEntryNumberAt, item.mNumber);
        Put32(file, entry + kResEntryNameOffsetAt, uint32_t(at));
        Put32(file, entry + kResEntryNameLengthAt, uint32_t(item.mName.size()));
        std::copy(item.mName.begin(), item.mName.end(), file.begin() + long(at));
        at += item.mName.size();
        Put32(file, entry + kResEntryDataOffsetAt, uint32_t(at));
        Put32(file, entry + kResEntryDataLengthAt, uint32_t(item.mData.size()));
        std::copy(item.mData.begin(), item.mData.end(), file.begin() + long(at));
        at += item.mData.size();
    }
    for (uint64_t i = 0; i < count; ++i)
        Put32(file, ResFileNameOrderAt(count, i), byName[size_t(i)]);
    Put32(file, kResFileChecksumAt,
          ResFileChecksum(file.data() + kResFileChecksummedAt, file.size() - kResFileChecksummedAt));
    return true;
}
