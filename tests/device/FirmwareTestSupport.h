#pragma once

// Firmware images and packages made by the tests: ELF images assembled here (32- or 64-bit,
// either byte order) or by objcopy from binutils, a "devid" section, and the package format
// around an image (items 2, 3 and 4, LZSS-compressed by the tests' encoder, the 8-byte
// trailer).

#include "foundation/LTypes.h"
#include "platform/PlatformChildProcess.h"
#include "tests/support/LzssTestEncoder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fwtest {

using Bytes = std::vector<u8>;

// Writes value into width bytes at offset in the image's byte order.
inline void PutField(Bytes& bytes, size_t offset, u32 width, u64 value, bool bigEndian)
{
    if (bytes.size() < offset + width)
        bytes.resize(offset + width);
    for (u32 i = 0; i < width; ++i) {
        const u32 at = bigEndian ? width - 1 - i : i;
        bytes[offset + at] = u8(value >> (8 * i));
    }
}

// The devid section's bytes: u16 device type and u16 version, little-endian always.
inline Bytes DevId(u16 deviceType, u16 version)
{
    return Bytes{u8(deviceType), u8(deviceType >> 8), u8(version), u8(version >> 8)};
}

struct ElfSection {
    std::string mName;
    Bytes mData;
};

// Where the fields of an image made by MakeElf lie, for tests that damage them.
struct ElfLayout {
    bool m64 = false;
    bool mBigEndian = false;
    size_t mShoffField = 0;     // e_shoff
    size_t mShentsizeField = 0; // e_shentsize; e_shnum and e_shstrndx follow
    size_t mTable = 0;          // the section header table
    u32 mEntrySize = 0;
    // A field of section header index: sh_name (0), sh_offset, sh_size.
    size_t NameField(u32 index) const { return mTable + size_t(index) * mEntrySize; }
    size_t OffsetField(u32 index) const { return NameField(index) + (m64 ? 24 : 16); }
    size_t SizeField(u32 index) const { return NameField(index) + (m64 ? 32 : 20); }
    u32 AddressWidth() const { return m64 ? 8 : 4; }
};

// An ELF image: the header, the sections' data, the name table (".shstrtab", last), and the
// section header table at the end, entries entrySize bytes apart (0: the class's own size).
inline Bytes MakeElf(bool is64, bool bigEndian, const std::vector<ElfSection>& sections,
                     ElfLayout* layout = nullptr, u32 entrySize = 0)
{
    const u32 headerSize = is64 ? 64 : 52;
    const u32 ownEntry = is64 ? 64 : 40;
    if (entrySize == 0)
        entrySize = ownEntry;
    Bytes names{0};
    std::vector<u32> nameAt;
    for (const ElfSection& s : sections) {
        nameAt.push_back(u32(names.size()));
        names.insert(names.end(), s.mName.begin(), s.mName.end());
        names.push_back(0);
    }
    const u32 namesName = u32(names.size());
    const std::string shstrtab = ".shstrtab";
    names.insert(names.end(), shstrtab.begin(), shstrtab.end());
    names.push_back(0);

    Bytes image(headerSize, 0);
    const u8 ident[] = {0x7F, 'E', 'L', 'F', u8(is64 ? 2 : 1), u8(bigEndian ? 2 : 1), 1};
    std::copy(std::begin(ident), std::end(ident), image.begin());
    std::vector<u64> offsets;
    for (const ElfSection& s : sections) {
        offsets.push_back(image.size());
        image.insert(image.end(), s.mData.begin(), s.mData.end());
    }
    const u64 namesOffset = image.size();
    image.insert(image.end(), names.begin(), names.end());
    while (image.size() % 8)
        image.push_back(0);
    const u64 table = image.size();
    const u32 count = u32(sections.size()) + 2; // the null section first, names last
    image.resize(table + size_t(count) * entrySize, 0);

    ElfLayout l;
    l.m64 = is64;
    l.mBigEndian = bigEndian;
    l.mShoffField = is64 ? 40 : 32;
    l.mShentsizeField = is64 ? 58 : 46;
    l.mTable = size_t(table);
    l.mEntrySize = entrySize;
    PutField(image, 16, 2, 2, bigEndian);                   // e_type: executable
    PutField(image, 20, 4, 1, bigEndian);                   // e_version
    PutField(image, l.mShoffField, l.AddressWidth(), table, bigEndian);
    PutField(image, is64 ? 52 : 40, 2, headerSize, bigEndian); // e_ehsize
    PutField(image, l.mShentsizeField, 2, entrySize, bigEndian);
    PutField(image, l.mShentsizeField + 2, 2, count, bigEndian);
    PutField(image, l.mShentsizeField + 4, 2, count - 1, bigEndian);
    for (u32 i = 0; i + 1 < count; ++i) {
        const bool isNames = i + 1 == count - 1;
        const u32 index = i + 1;
        PutField(image, l.NameField(index), 4, isNames ? namesName : nameAt[i], bigEndian);
        PutField(image, l.NameField(index) + 4, 4, isNames ? 3 : 1, bigEndian); // sh_type
        PutField(image, l.OffsetField(index), l.AddressWidth(),
                 isNames ? namesOffset : offsets[i], bigEndian);
        PutField(image, l.SizeField(index), l.AddressWidth(),
                 isNames ? names.size() : sections[i].mData.size(), bigEndian);
    }
    if (layout)
        *layout = l;
    return image;
}

inline bool WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

inline Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline bool RunTool(const std::vector<std::string>& argv)
{
    PlatformChildProcess tool;
    return tool.Start(argv) && tool.Wait() == 0;
}

// An ELF image made by binutils for a BFD target ("elf32-little", "elf32-big", "elf64-little",
// "elf64-big"): contents as its data section, and devid (when given) as a section "devid"
// added by objcopy --add-section. Empty when objcopy failed. folder: a scratch folder.
inline Bytes ObjcopyElf(const std::filesystem::path& folder, const std::string& target,
                        const Bytes& contents, const Bytes* devid)
{
    const auto raw = folder / "contents.bin";
    const auto object = folder / "contents.o";
    const auto section = folder / "devid.bin";
    const auto image = folder / "image.elf";
    if (!WriteFile(raw, contents) ||
        !RunTool({"objcopy", "-I", "binary", "-O", target, raw.string(), object.string()}))
        return {};
    std::vector<std::string> argv = {"objcopy", "-I", target};
    if (devid) {
        if (!WriteFile(section, *devid))
            return {};
        argv.insert(argv.end(), {"--add-section", "devid=" + section.string(),
                                 "--set-section-flags", "devid=noload,readonly"});
    }
    argv.insert(argv.end(), {object.string(), image.string()});
    return RunTool(argv) ? ReadFile(image) : Bytes{};
}

// The decoded stream of a package: a text item, a record item and the image item.
inline Bytes PackageItems(const Bytes& image)
{
    Bytes items = {2, 'a', 'b', 'c', 0};
    items.push_back(3);
    for (u8 i = 0; i < 24; ++i)
        items.push_back(u8(0xA0 + i));
    items.insert(items.end(), {4, 1, 2, 3, 4, 'f', 'w', 0, 9, 9, 9, 9, 9, 9, 9, 9});
    items.insert(items.end(), image.begin(), image.end());
    return items;
}

// The package of a decoded stream: compressed, then the 8-byte trailer.
inline Bytes Package(const Bytes& items)
{
    Bytes package = lzsstest::Encode(items);
    const u8 trailer[8] = {'T', 'V', 'X', 'F', 0xDE, 0xAD, 0xBE, 0xEF};
    package.insert(package.end(), std::begin(trailer), std::end(trailer));
    return package;
}

} // namespace fwtest
