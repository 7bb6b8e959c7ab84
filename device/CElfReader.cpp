/*
 * Reads the ELF identification, header, section table and name table once, in the constructor, and
 * answers later lookups from those copies. Each range is checked against the image size before it
 * is read, and mValid is set only at the very end, so an early return leaves the reader invalid.
 * ReadFirmwareDevId builds on this: it finds the section by name, takes its offset, then goes back
 * to the stream for the contents.
 */
#include "device/CElfReader.h"

#include "foundation/LByteStream.h"

#include <cstring>

namespace {

constexpr u32 kIdentSize = 16;
constexpr u32 kHeaderRest32 = 36;
constexpr u32 kHeaderRest64 = 48;
constexpr u32 kSectionHeader32 = 40;
constexpr u32 kSectionHeader64 = 64;

// [offset, offset + size) lies inside an image of imageSize bytes.
bool Inside(u64 offset, u64 size, u64 imageSize)
{
    // Subtracting avoids the overflow that offset + size could have. With a 100-byte image, offset
    // 90 and size 20, the test is 20 <= 10 and fails.
    return offset <= imageSize && size <= imageSize - offset;
}

// Exactly n bytes at offset; false on a short read.
bool ReadAt(LByteStream& stream, u64 offset, void* destination, u64 n)
{
    stream.Seek(offset);
    u64 count = n;
    stream.Read(destination, count);
    return count == n && !stream.HasError();
}

bool ReadTable(LByteStream& stream, u64 offset, u64 size, u64 imageSize, LArrayOf<u8>& table)
{
    // The range is checked before SetCount, so a size from the header cannot ask for more memory
    // than the image has bytes. The 32-bit limit keeps the cast from cutting the size short.
    if (!Inside(offset, size, imageSize) || size > 0xFFFFFFFFu || !table.SetCount(u32(size)))
        return false;
    return size == 0 || ReadAt(stream, offset, table.Data(), size);
}

} // namespace

CElfReader::CElfReader(LByteStream& stream, u64 imageSize)
{
    if (!Inside(0, kIdentSize, imageSize) || !ReadAt(stream, 0, mIdent, kIdentSize))
        return;
    if (mIdent[0] != 0x7F || mIdent[1] != 'E' || mIdent[2] != 'L' || mIdent[3] != 'F')
        return;
    if ((mIdent[4] != 1 && mIdent[4] != 2) || (mIdent[5] != 1 && mIdent[5] != 2))
        return;
    const u32 rest = Is64Bit() ? kHeaderRest64 : kHeaderRest32;
    if (!Inside(kIdentSize, rest, imageSize) || !ReadAt(stream, kIdentSize, mHeader, rest))
        return;
    // Offsets count from the end of the 16-byte identification: 24 here is byte 40 of a 64-bit ELF
    // header, and 16 is byte 32 of a 32-bit one.
    const u64 tableOffset = Is64Bit() ? HeaderField(24, 8) : HeaderField(16, 4);
    mEntrySize = u32(Is64Bit() ? HeaderField(42, 2) : HeaderField(30, 2));
    mSectionCount = u32(Is64Bit() ? HeaderField(44, 2) : HeaderField(32, 2));
    const u32 namesIndex = u32(Is64Bit() ? HeaderField(46, 2) : HeaderField(34, 2));
    // Larger entries are accepted, since rows are stepped by mEntrySize. Smaller ones would let
    // SectionField read past the end of the last row.
    if (mEntrySize < (Is64Bit() ? kSectionHeader64 : kSectionHeader32))
        return;
    if (!ReadTable(stream, tableOffset, u64(mEntrySize) * mSectionCount, imageSize, mSections))
        return;
    if (namesIndex != 0) {
        if (namesIndex >= mSectionCount)
            return;
        const u64 offset = SectionField(namesIndex, Is64Bit() ? 24 : 16, Is64Bit() ? 8 : 4);
        const u64 size = SectionField(namesIndex, Is64Bit() ? 32 : 20, Is64Bit() ? 8 : 4);
        if (!ReadTable(stream, offset, size, imageSize, mNames))
            mNames.SetCount(0); // no names, as without a name table
    }
    mValid = 1;
}

u32 CElfReader::FindElfSection(const char* name) const
{
    if (!mValid || !name)
        return 0;
    const size_t length = std::strlen(name);
    const u8* names = mNames.Data();
    const u32 namesSize = mNames.Count();
    // Entry 0 is the reserved null section in ELF, which leaves 0 free to mean not found.
    for (u32 i = 1; i < mSectionCount; ++i) {
        const u64 at = SectionField(i, 0, 4);
        // A bad name offset rules out this section only. With an empty name table every section is
        // skipped here.
        if (at >= namesSize)
            continue;
        const u64 left = namesSize - at;
        // The name and its NUL inside the table.
        if (length < left && std::memcmp(names + at, name, length) == 0 && names[at + length] == 0)
            return i;
    }
    return 0;
}

bool CElfReader::GetElfSection(u32 index, u64* offset, u64* size) const
{
    if (!mValid || index == 0 || index >= mSectionCount)
        return false;
    *offset = SectionField(index, Is64Bit() ? 24 : 16, Is64Bit() ? 8 : 4);
    *size = SectionField(index, Is64Bit() ? 32 : 20, Is64Bit() ? 8 : 4);
    return true;
}

u64 CElfReader::HeaderField(u32 offset, u32 width) const
{
    return Decode(mHeader + offset, width);
}

u64 CElfReader::SectionField(u32 index, u32 offset, u32 width) const
{
    return Decode(mSections.Data() + size_t(index) * mEntrySize + offset, width);
}

u64 CElfReader::Decode(const u8* bytes, u32 width) const
{
    u64 value = 0;
    for (u32 i = 0; i < width; ++i) {
        // Takes the most significant byte first: bytes 34 12 give 0x1234 in little-endian order
        // and 0x3412 in big-endian order.
        const u32 at = IsBigEndian() ? i : width - 1 - i;
        value = (value << 8) | bytes[at];
    }
    return value;
}

bool ReadFirmwareDevId(LByteStream& stream, u64 imageSize, CFwDevId* id)
{
    const CElfReader reader(stream, imageSize);
    u64 offset = 0;
    u64 size = 0;
    // An invalid reader or a missing section gives index 0, which GetElfSection refuses, so
    // neither needs a test of its own.
    if (!reader.GetElfSection(reader.FindElfSection("devid"), &offset, &size) || size < 4 ||
        !Inside(offset, 4, imageSize))
        return false;
    u8 bytes[4];
    if (!ReadAt(stream, offset, bytes, 4))
        return false;
    // Bytes 11 00 02 01 (hexadecimal) give type 17 and version 0x0102.
    id->mDeviceType = u16(bytes[0] | (bytes[1] << 8));
    id->mVersion = u16(bytes[2] | (bytes[3] << 8));
    return true;
}
