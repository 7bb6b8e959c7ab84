// The ELF section reader on images of both classes and byte orders, made here and by
// objcopy, and on damaged images: whatever an image claims, nothing outside it is read.

#include "device/CElfReader.h"

#include "FirmwareTestSupport.h"
#include "foundation/LBufStream.h"
#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fwtest;

namespace {

// What both readers made of one image. An mIndex of 0 means that no "devid" section was found,
// because entry 0 of an ELF section table is reserved and never names a real section.
struct Read {
    bool mValid = false;
    u32 mIndex = 0;
    u64 mOffset = 0;
    u64 mSize = 0;
    bool mHasDevId = false;
    CFwDevId mDevId;
};

// Reads the image in two ways: through CElfReader, to show where the section lies, and through
// ReadFirmwareDevId, to show the decoded value. A test can therefore tell a wrong section lookup
// from wrong decoding.
Read ReadImage(const Bytes& image)
{
    LBufStream stream;
    stream.InitOnBuffer(const_cast<u8*>(image.data()), image.size());
    Read r;
    {
        // The reader takes the image's length separately from the stream. Here both have the same
        // length; the damage test below makes them differ.
        const CElfReader reader(stream, image.size());
        r.mValid = reader.IsValid();
        r.mIndex = reader.FindElfSection("devid");
        // This also runs when nothing was found. Index 0 is refused, so callers must check mIndex
        // before they use mOffset or mSize.
        reader.GetElfSection(r.mIndex, &r.mOffset, &r.mSize);
    }
    r.mHasDevId = ReadFirmwareDevId(stream, image.size(), &r.mDevId);
    return r;
}

// The order fixes the indexes the tests rely on: .text is 1, devid 2 and .data 3, and MakeElf puts
// the name table last, at 4. The 37 bytes of .text leave devid at an odd offset, 52 + 37 = 89 in a
// 32-bit image.
std::vector<ElfSection> FirmwareSections(const Bytes& devid)
{
    return {{".text", Bytes(37, 0x90)}, {"devid", devid}, {".data", Bytes(5, 1)}};
}

TEST(CElfReaderTest, FindsDevIdInImagesOfEveryClassAndByteOrder)
{
    for (const bool is64 : {false, true}) {
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(is64 ? "64" : "32") + (bigEndian ? " big" : " little"));
            ElfLayout layout;
            // The two version bytes differ so that a wrong byte order shows: 0x0203 is 515, but
            // swapped it would read as 0x0302, which is 770.
            const Bytes image = MakeElf(is64, bigEndian, FirmwareSections(DevId(17, 0x0203)),
                                        &layout);
            const Read r = ReadImage(image);
            ASSERT_TRUE(r.mValid);
            EXPECT_EQ(r.mIndex, 2u);
            // The offset and size of the header's own fields: 64-bit images give 64-bit ones.
            EXPECT_EQ(r.mOffset, (is64 ? 64u : 52u) + 37u);
            EXPECT_EQ(r.mSize, 4u);
            ASSERT_TRUE(r.mHasDevId);
            EXPECT_EQ(r.mDevId.mDeviceType, 17);
            EXPECT_EQ(r.mDevId.mVersion, 0x0203) << "little-endian whatever the image's order";
        }
    }
}

TEST(CElfReaderTest, ReadsImagesMadeByObjcopy)
{
    ScratchDir folder;
    ASSERT_TRUE(folder.IsValid());
    const Bytes devid = DevId(17, 42);
    for (const char* target : {"elf32-little", "elf32-big", "elf64-little", "elf64-big"}) {
        SCOPED_TRACE(target);
        const Bytes image = ObjcopyElf(folder.File(""), target, Bytes(300, 0x5A), &devid);
        ASSERT_FALSE(image.empty()) << "objcopy (binutils) failed";
        const Read r = ReadImage(image);
        ASSERT_TRUE(r.mValid);
        // Only "found" is required, since objcopy decides the section order. The check has to stop
        // the test here, because the slice below relies on mOffset.
        ASSERT_NE(r.mIndex, 0u);
        EXPECT_EQ(Bytes(image.begin() + long(r.mOffset), image.begin() + long(r.mOffset + 4)),
                  devid);
        ASSERT_TRUE(r.mHasDevId);
        EXPECT_EQ(r.mDevId.mDeviceType, 17);
        EXPECT_EQ(r.mDevId.mVersion, 42);

        // The same image without the section must still be valid, so that a missing devid is not
        // mistaken for a broken image.
        const Bytes without = ObjcopyElf(folder.File(""), target, Bytes(300, 0x5A), nullptr);
        const Read none = ReadImage(without);
        EXPECT_TRUE(none.mValid);
        EXPECT_EQ(none.mIndex, 0u);
        EXPECT_FALSE(none.mHasDevId);
    }
}

// Damage done to a good 32-bit little-endian image (the 64-bit layout is checked by the
// tests above), and what the reader must make of it.
struct Damage {
    const char* mName;
    void (*mApply)(Bytes& image, const ElfLayout& l);
    // Whether the header and section table are accepted at all.
    bool mValid;
    // Whether the section is found by name. This can hold even when its contents cannot be used,
    // as in the last two rows.
    bool mFindsDevId;
};

// Damage to the header or section table makes the image invalid, damage to names only hides devid,
// and damage to devid itself leaves it findable but unreadable. The wrapping offset 0xFFFFFFF0
// plus five headers of 40 bytes is 184 in 32-bit arithmetic, which would look in range. The
// shrunken name table is 12 bytes long: the leading NUL, ".text" with its NUL, and "devid" without
// one.
const Damage kDamages[] = {
    {"none", [](Bytes&, const ElfLayout&) {}, true, true},
    {"EI_CLASS 3", [](Bytes& b, const ElfLayout&) { b[4] = 3; }, false, false},
    {"EI_DATA 0", [](Bytes& b, const ElfLayout&) { b[5] = 0; }, false, false},
    {"bad magic", [](Bytes& b, const ElfLayout&) { b[1] = 'e'; }, false, false},
    {"cut inside the header", [](Bytes& b, const ElfLayout&) { b.resize(40); }, false, false},
    {"cut inside the section headers",
     [](Bytes& b, const ElfLayout& l) { b.resize(l.mTable + 50); }, false, false},
    {"section headers beyond the image",
     [](Bytes& b, const ElfLayout& l) { PutField(b, l.mShoffField, 4, b.size() - 8, false); },
     false, false},
    {"section headers at an offset that wraps",
     [](Bytes& b, const ElfLayout& l) { PutField(b, l.mShoffField, 4, 0xFFFFFFF0u, false); },
     false, false},
    {"e_shentsize below a header's size",
     [](Bytes& b, const ElfLayout& l) { PutField(b, l.mShentsizeField, 2, 39, false); },
     false, false},
    {"e_shentsize 0", [](Bytes& b, const ElfLayout& l) { PutField(b, l.mShentsizeField, 2, 0, false); },
     false, false},
    {"e_shnum beyond the table",
     [](Bytes& b, const ElfLayout& l) { PutField(b, l.mShentsizeField + 2, 2, 0xFFFF, false); },
     false, false},
    {"name table index at the count",
     [](Bytes& b, const ElfLayout& l) { PutField(b, l.mShentsizeField + 4, 2, 5, false); },
     false, false},
    {"no name table", [](Bytes& b, const ElfLayout& l) { PutField(b, l.mShentsizeField + 4, 2, 0, false); },
     true, false},
    {"name table beyond the image",
     [](Bytes& b, const ElfLayout& l) { PutField(b, l.OffsetField(4), 4, b.size() - 3, false); },
     true, false},
    {"name table size that wraps",
     [](Bytes& b, const ElfLayout& l) { PutField(b, l.SizeField(4), 4, 0xFFFFFFFFu, false); },
     true, false},
    {"devid's name outside the name table",
     [](Bytes& b, const ElfLayout& l) { PutField(b, l.NameField(2), 4, 0x7FFFFFFF, false); },
     true, false},
    {"devid's name without its NUL inside the table",
     [](Bytes& b, const ElfLayout& l) {
         // The table shrinks to end right after "devid", dropping its NUL.
         PutField(b, l.SizeField(4), 4, 1 + 6 + 5, false);
     },
     true, false},
    {"devid of 3 bytes", [](Bytes& b, const ElfLayout& l) { PutField(b, l.SizeField(2), 4, 3, false); },
     true, true},
    {"devid beyond the image",
     [](Bytes& b, const ElfLayout& l) { PutField(b, l.OffsetField(2), 4, b.size() - 2, false); },
     true, true},
};

TEST(CElfReaderTest, DamagedImagesAreRefusedOrReadOnlyInsideTheImage)
{
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.mName);
        ElfLayout layout;
        Bytes image = MakeElf(false, false, FirmwareSections(DevId(17, 9)), &layout);
        d.mApply(image, layout);
        // The stream holds more than the image: nothing past the image may be taken.
        Bytes padded = image;
        // With devid moved to two bytes before the end, a reader bounded by the stream would take
        // two 0xEE bytes and report success.
        padded.resize(image.size() + 4096, 0xEE);
        LBufStream stream;
        stream.InitOnBuffer(padded.data(), padded.size());
        const CElfReader reader(stream, image.size());
        EXPECT_EQ(reader.IsValid(), d.mValid);
        // An invalid reader is asked too and must answer 0.
        EXPECT_EQ(reader.FindElfSection("devid") != 0, d.mFindsDevId);
        CFwDevId id;
        const bool hasDevId = ReadFirmwareDevId(stream, image.size(), &id);
        // The undamaged row is recognised by its name, so renaming it would make this test expect
        // no device id from a good image.
        const bool whole = std::string(d.mName) == "none";
        EXPECT_EQ(hasDevId, whole);
        if (hasDevId) {
            EXPECT_EQ(id.mVersion, 9);
        }
    }
}

TEST(CElfReaderTest, SectionHeadersAreIndexedByTheirEntrySize)
{
    // Entries of 56 bytes: a reader stepping by 40 would read devid's header from padding.
    const Bytes image = MakeElf(false, true, FirmwareSections(DevId(17, 77)), nullptr, 56);
    const Read r = ReadImage(image);
    ASSERT_TRUE(r.mValid);
    EXPECT_EQ(r.mIndex, 2u);
    ASSERT_TRUE(r.mHasDevId);
    EXPECT_EQ(r.mDevId.mVersion, 77);
}

TEST(CElfReaderTest, IndexZeroAndIndexesPastTheCountHaveNoSection)
{
    // Five headers in all, counting the reserved one, so 4 is the last valid index and 5 the first
    // past the end.
    const Bytes image = MakeElf(true, false, FirmwareSections(DevId(17, 1)));
    LBufStream stream;
    stream.InitOnBuffer(const_cast<u8*>(image.data()), image.size());
    const CElfReader reader(stream, image.size());
    u64 offset = 0;
    u64 size = 0;
    EXPECT_FALSE(reader.GetElfSection(0, &offset, &size));
    EXPECT_TRUE(reader.GetElfSection(4, &offset, &size)); // the name table, last
    EXPECT_FALSE(reader.GetElfSection(5, &offset, &size));
    EXPECT_EQ(reader.FindElfSection("dev"), 0u) << "names compare whole";
    // The name table has a name of its own and is found like other sections, at the index read
    // above.
    EXPECT_EQ(reader.FindElfSection(".shstrtab"), 4u);
}

} // namespace
