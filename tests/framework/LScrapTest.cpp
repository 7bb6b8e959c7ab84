// The clipboard holder inside one program: typed items under their private MIME types, text
// copied inside the application coming back from the kept object, and another owner of the
// clipboard (here a second clipboard object, as another program would be) replacing what was
// kept. Runs on Qt's offscreen platform, whose clipboard lives in the process; the same with a
// real outside program is LScrapXclipTest.

#include "framework/LScrap.h"


#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class LScrapTest : public ::testing::Test {
protected:
    LScrapTest() { gScrap = &mScrap; }
    ~LScrapTest() override { gScrap = nullptr; }

    // Another program putting text or data on the clipboard.
    static void OtherPuts(const char* text, const char* mimeType = nullptr)
    {
        PlatformClipboard other(nullptr, nullptr);
        PlatformMimeData data;
        if (mimeType)
            data.AddFormat(mimeType, text, u32(std::strlen(text)));
        else
            data.SetText(text, u32(std::strlen(text)));
        ASSERT_TRUE(other.Set(data));
    }

    static std::string Bytes(const LByteBuf& buffer)
    {
        return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
    }

    LScrap mScrap;
};

const LScrapType kPartType{LStr("org.tavrixset.scraptype.TXsPart"), FourCC("TXPT")};
const LScrapType kCodeOnly{LStr(), FourCC("abcd")};

TEST_F(LScrapTest, TypedItemsGoOnTheClipboardUnderPrivateTypes)
{
    EXPECT_STREQ(ScrapMimeType(kPartType).CStr(),
                 "application/x-org.tavrixset.scraptype.TXsPart");
    EXPECT_STREQ(ScrapMimeType(kCodeOnly).CStr(), "application/x-tavrixset-abcd");

    auto* data = new LScrapData;
    const std::string record("\x01\x02\0\x03", 4);
    ASSERT_TRUE(data->AddItem(kPartType, record.data(), u32(record.size())));
    ASSERT_TRUE(data->AddItem(kCodeOnly, "xyz", 3));
    mScrap.SetContent(data);
    EXPECT_EQ(mScrap.Data(), data);

    EXPECT_TRUE(mScrap.HasType(kPartType));
    EXPECT_TRUE(mScrap.HasType(kCodeOnly));
    EXPECT_FALSE(mScrap.HasType({LStr("org.tavrixset.scraptype.Other"), 0}));
    LByteBuf read;
    ASSERT_TRUE(mScrap.Accessor().ReadType(kPartType, read));
    EXPECT_EQ(Bytes(read), record);
    ASSERT_TRUE(mScrap.Accessor().ReadType(kCodeOnly, read));
    EXPECT_EQ(Bytes(read), "xyz");
    EXPECT_FALSE(mScrap.Accessor().ReadType({LStr("org.tavrixset.scraptype.Other"), 0}, read));
    // Typed data is no text.
    LTextScrap text;
    EXPECT_FALSE(mScrap.HasFlavor(text));

    // Without a source an accessor has nothing.
    CScrapAcs_Cca unbound;
    EXPECT_FALSE(unbound.HasType(kPartType));
    EXPECT_FALSE(unbound.ReadType(kPartType, read));
}

TEST_F(LScrapTest, WriteScrapItemsTellsWhetherEveryItemHasFlagBitZero)
{
    struct Case {
        std::vector<u32> mFlags;
        bool mAllFlagged;
    };
    const Case cases[] = {{{}, true}, {{1}, true}, {{1, 3}, true}, {{1, 0}, false}, {{2}, false}};
    for (const Case& c : cases) {
        LScrapData data;
        for (u32 flags : c.mFlags)
            data.AddItem(kCodeOnly, "x", 1, flags);
        PlatformMimeData out;
        EXPECT_EQ(WriteScrapItems(data, out), c.mAllFlagged) << c.mFlags.size();
        EXPECT_EQ(out.IsEmpty(), c.mFlags.empty());
    }
}

TEST_F(LScrapTest, TextCopiedInsideComesBackFromTheKeptObjectAndIsPlainTextOutside)
{
    auto* copied = new LTextScrap(LStr("hello"));
    mScrap.Put(copied);
    EXPECT_EQ(mScrap.Content(), copied);
    LTextScrap pasted;
    EXPECT_TRUE(mScrap.HasFlavor(pasted));
    ASSERT_TRUE(mScrap.Read(pasted));
    EXPECT_STREQ(pasted.Text().CStr(), "hello");
    // Other programs see it as plain text.
    std::string outside;
    EXPECT_TRUE(mScrap.Clipboard().HasFormat("text/plain"));
    ASSERT_TRUE(mScrap.Clipboard().ReadText(outside));
    EXPECT_EQ(outside, "hello");

    // An empty text leaves the clipboard as it was.
    mScrap.Put(new LTextScrap);
    ASSERT_TRUE(mScrap.Clipboard().ReadText(outside));
    EXPECT_EQ(outside, "hello");
}

TEST_F(LScrapTest, WhenAnotherOwnerTakesTheClipboardItsContentsReplaceWhatWasKept)
{
    mScrap.Put(new LTextScrap(LStr("ours")));
    OtherPuts("theirs");
    EXPECT_EQ(mScrap.Content(), nullptr);
    LTextScrap pasted;
    EXPECT_TRUE(mScrap.HasFlavor(pasted));
    ASSERT_TRUE(mScrap.Read(pasted));
    EXPECT_STREQ(pasted.Text().CStr(), "theirs");

    // Not text any more: the clipboard no longer holds text, whatever was kept before.
    mScrap.Put(new LTextScrap(LStr("ours again")));
    OtherPuts("<png>", "image/png");
    EXPECT_FALSE(mScrap.HasFlavor(pasted));
    EXPECT_FALSE(mScrap.Read(pasted));

    // Typed data is dropped the same way.
    auto* data = new LScrapData;
    data->AddItem(kPartType, "r", 1);
    mScrap.SetContent(data);
    OtherPuts("text");
    EXPECT_EQ(mScrap.Data(), nullptr);
    EXPECT_FALSE(mScrap.HasType(kPartType));
}

}  // namespace
