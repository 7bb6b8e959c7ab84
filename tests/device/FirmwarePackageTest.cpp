// The firmware package: items around the image, compressed by the tests' LZSS encoder, with
// the 8-byte trailer; and the payload taken from the resource "tvkexec" of a resource file.

#include "device/CTXsFwUpdate.h"

#include "FirmwareTestSupport.h"
#include "device/CElfReader.h"
#include "foundation/LBufStream.h"
#include "framework/LResFile.h"
#include "tests/framework/ResTestFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace fwtest;

namespace {

Bytes Parse(const Bytes& package)
{
    LBufStream stream;
    stream.InitOnBuffer(const_cast<u8*>(package.data()), package.size());
    LArrayOf<u8> payload;
    payload.Append("stale", 5);
    const bool found = ParseFirmwarePackage(stream, package.size(), payload);
    EXPECT_EQ(found, payload.Count() != 0);
    return Bytes(payload.Data(), payload.Data() + payload.Count());
}

Bytes Image()
{
    return MakeElf(false, false, {{"devid", DevId(17, 12)}, {".text", Bytes(3000, 0x42)}});
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FirmwarePackageTest, TheImageAfterTextAndRecordItemsIsThePayload)
{
    const Bytes image = Image();
    EXPECT_EQ(Parse(Package(PackageItems(image))), image);

    // Items 2 and 3 in any number and order before item 4; the image runs to the end.
    Bytes items = {3};
    items.resize(25, 7);
    items = Concat(items, {2, 0, 2, 'x', 'y', 0});
    items = Concat(items, PackageItems(image));
    EXPECT_EQ(Parse(Package(items)), image);
}

TEST(FirmwarePackageTest, PackagesWithoutACompleteImageItemGiveNoPayload)
{
    const Bytes image = Image();
    const Bytes whole = PackageItems(image);
    const size_t imageItem = whole.size() - image.size() - 16; // where item 4 starts
    struct Case {
        const char* mName;
        Bytes mItems;
    };
    const Case cases[] = {
        {"a record item cut short", {2, 'a', 0, 3, 1, 2, 3}},
        {"a text item running to the end", {2, 'a', 'b', 'c'}},
        {"no item 4", {2, 'a', 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"an unknown item before item 4", Concat({5, 1}, whole)},
        {"item 4 cut in its first 4 bytes", {4, 1, 2}},
        {"item 4 cut in its name", {4, 1, 2, 3, 4, 'f', 'w'}},
        {"item 4 cut in its 8 bytes", {4, 1, 2, 3, 4, 'f', 'w', 0, 9, 9, 9}},
        {"item 4 without an image",
         Bytes(whole.begin(), whole.begin() + long(imageItem + 16))},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_TRUE(Parse(Package(c.mItems)).empty());
    }
    EXPECT_TRUE(Parse(Bytes(8, 0)).empty()) << "8 bytes are all trailer";
    EXPECT_TRUE(Parse(Bytes()).empty());
}

TEST(FirmwarePackageTest, TheTrailerIsNeverDecoded)
{
    // Literals only and no end marker: 8 literals fill 9 whole bytes, so a stream of a
    // multiple of 8 of them ends on a byte boundary, right where the trailer begins; the
    // trailer holds literals 'T' that a reader running on would decode as image bytes.
    Bytes items = PackageItems(Image());
    while (items.size() % 8)
        items.push_back(0);
    lzsstest::BitWriter w;
    for (u8 b : items)
        w.Literal(b);
    lzsstest::BitWriter trailer;
    for (int i = 0; i < 8; ++i)
        trailer.Literal('T');
    const Bytes package = Concat(w.Data(), Bytes(trailer.Data().begin(), trailer.Data().begin() + 8));
    const Bytes image = Image();
    Bytes expected = image;
    expected.resize(image.size() + (items.size() - PackageItems(image).size()), 0);
    EXPECT_EQ(Parse(package), expected);
}

using FirmwarePayloadTest = ResFileFixture;

TEST_F(FirmwarePayloadTest, ThePayloadComesFromTheResourceTvkexec)
{
    const Bytes image = Image();
    const Bytes package = Package(PackageItems(image));
    ASSERT_EQ(OpenTestResFile(kAppResFile,
                              {{"TRAW", 600, "tvkexec", std::string(package.begin(), package.end())}}),
              kResFileOk);
    LResFile source(kAppResFile);
    const CTXsFwUpdate update(nullptr, &source);
    ASSERT_TRUE(update.HasPayload());
    EXPECT_EQ(Bytes(update.Payload().Data(), update.Payload().Data() + update.Payload().Count()),
              image);

    ASSERT_EQ(OpenTestResFile(kAppResFile, {{"TRAW", 601, "other", "x"}}), kResFileOk);
    EXPECT_FALSE(CTXsFwUpdate(nullptr, &source).HasPayload()) << "no package is bundled";
    ASSERT_EQ(OpenTestResFile(kAppResFile, {{"TRAW", 600, "tvkexec", "12345678"}}), kResFileOk);
    EXPECT_FALSE(CTXsFwUpdate(nullptr, &source).HasPayload()) << "too short";
}

} // namespace
