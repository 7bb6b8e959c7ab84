#pragma once

// A small reader of ELF section headers (32- and 64-bit, either byte order), enough to find a
// named section of a firmware image. The image comes from outside (a device, a package), so
// nothing in it is trusted: the section header table and the name table must lie inside the
// image, section headers are indexed by e_shentsize (at least the size of a header of the
// class), names must end inside the name table, and nothing larger than the image is read.
//
//   valid   the identification (magic, class 1 or 2, byte order 1 or 2), the rest of the ELF
//           header and the whole section header table were read; a missing name table (index
//           0, or one that does not lie inside the image) leaves it valid without names;
//   invalid anything else, and also a name table index at or beyond the header count.
//
// The stream is read from offset 0 during construction only. Main thread only.

#include "foundation/LArray.h"
#include "foundation/LTypes.h"

class LByteStream;

class CElfReader {
public:
    // The image is the first imageSize bytes of stream.
    CElfReader(LByteStream& stream, u64 imageSize);

    bool IsValid() const { return mValid != 0; }
    bool Is64Bit() const { return mIdent[4] == 2; }
    bool IsBigEndian() const { return mIdent[5] == 2; }
    u32 SectionCount() const { return mValid ? mSectionCount : 0; }

    // The index (1 or more) of the first section named exactly name; 0 when none is.
    u32 FindElfSection(const char* name) const;
    // The section's sh_offset and sh_size; false for index 0, an index at or beyond the count
    // and an invalid reader.
    bool GetElfSection(u32 index, u64* offset, u64* size) const;

private:
    u64 HeaderField(u32 offset, u32 width) const; // of the ELF header after the identification
    u64 SectionField(u32 index, u32 offset, u32 width) const;
    u64 Decode(const u8* bytes, u32 width) const;

    u8 mValid = 0;
    u8 mIdent[16] = {};
    u8 mHeader[48] = {};      // the ELF header after the identification (36 or 48 bytes)
    u32 mSectionCount = 0;    // e_shnum
    u32 mEntrySize = 0;       // e_shentsize
    LArrayOf<u8> mSections;   // the section header table
    LArrayOf<u8> mNames;      // the section name table; empty without names
};

// Section "devid" of a firmware image: u16 device type and u16 version, little-endian
// whatever the image's byte order.
struct CFwDevId {
    u16 mDeviceType = 0;
    u16 mVersion = 0;
};

// The device type of this system's devices.
constexpr u16 kTavrixDeviceType = 17;

// The devid of the image (the first imageSize bytes of stream): true when the image is valid
// and has a section "devid" of at least 4 bytes that lie inside the image.
bool ReadFirmwareDevId(LByteStream& stream, u64 imageSize, CFwDevId* id);
