/*
 * Checks a base64 encoder that collects up to three bytes with Add and hands out four characters
 * with Text. Finish closes a group of one or two bytes so that Text can emit it with padding. The
 * Encode helper runs this cycle over whole sequences for comparison with known encodings. The
 * remaining tests call the three methods directly, to pin down what happens to incomplete,
 * overfull and already closed groups.
 */
#include "foundation/LBase64Encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Encodes a whole sequence the way callers do: three bytes and Text per group, Finish before
// the Text of a last short group.
std::string Encode(const std::vector<uint8_t>& data)
{
    // One encoder serves the whole sequence, which works because Text empties the group it emits.
    LBase64Encoder enc;
    std::string out;
    size_t at = 0;
    // Adding to the index instead of subtracting from the size keeps the unsigned comparison right
    // for fewer than three bytes. Four bytes give one full group and leave one byte for the block
    // below.
    for (; at + 3 <= data.size(); at += 3) {
        enc.Add(data.data() + at, 3);
        out += enc.Text();
    }
    // A length that is a multiple of three skips this part, so no padding is added after the last
    // full group.
    if (at < data.size()) {
        enc.Add(data.data() + at, uint32_t(data.size() - at));
        enc.Finish();
        out += enc.Text();
    }
    return out;
}

std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

} // namespace

TEST(LBase64Encoder, StandardVectorsEncodeExactly)
{
    // RFC 4648 section 10, plus bytes that use the last alphabet characters and 00 01 02 03.
    struct Case {
        std::vector<uint8_t> data;
        const char* text;
    } cases[] = {
        {Bytes(""), ""},
        {Bytes("f"), "Zg=="},
        {Bytes("fo"), "Zm8="},
        {Bytes("foo"), "Zm9v"},
        {Bytes("foob"), "Zm9vYg=="},
        {Bytes("fooba"), "Zm9vYmE="},
        {Bytes("foobar"), "Zm9vYmFy"},
        {{0x00, 0x01, 0x02, 0x03}, "AAECAw=="},
        {{0xff, 0xff, 0xff}, "////"},
        {{0xfb, 0xff}, "+/8="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.data), c.text) << "expected " << c.text;
}

TEST(LBase64Encoder, EveryByteValueEncodes)
{
    // 256 is 85 x 3 + 1, so the run also ends in a padded group: the lone byte 0xff gives "/w==".
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = uint8_t(i);
    // Computed with coreutils base64 -w0 over the bytes 0 to 255.
    EXPECT_EQ(Encode(all),
              "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZH"
              "SElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6P"
              "kJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX"
              "2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7/P3+/w==");
}

TEST(LBase64Encoder, TextOfAnIncompleteGroupIsEmptyAndKeepsTheBytes)
{
    LBase64Encoder enc;
    enc.Add("f", 1);
    EXPECT_STREQ(enc.Text(), "");
    enc.Add("o", 1);
    EXPECT_STREQ(enc.Text(), "");
    enc.Add("o", 1);
    EXPECT_STREQ(enc.Text(), "Zm9v");
    EXPECT_STREQ(enc.Text(), "") << "the group is emptied by the Text that emits it";
}

TEST(LBase64Encoder, BytesBeyondAFullGroupAreIgnored)
{
    LBase64Encoder enc;
    enc.Add("fo", 2);
    // Only the first "o" still fits. The dropped "bar" is not kept for the next group, so it has
    // to be added again below.
    enc.Add("obar", 4);
    EXPECT_STREQ(enc.Text(), "Zm9v");
    enc.Add("bar", 3);
    EXPECT_STREQ(enc.Text(), "YmFy") << "the next group starts empty";
}

TEST(LBase64Encoder, FinishOnlyClosesAShortGroup)
{
    LBase64Encoder enc;
    enc.Finish();
    EXPECT_STREQ(enc.Text(), "") << "nothing held, nothing to pad";

    // Reuses the encoder after a Finish on an empty group, which must not have closed it to new
    // bytes.
    enc.Add("foo", 3);
    enc.Finish();
    EXPECT_STREQ(enc.Text(), "Zm9v") << "a full group gets no padding";

    enc.Add("f", 1);
    enc.Finish();
    enc.Finish();
    EXPECT_STREQ(enc.Text(), "Zg==") << "a second Finish changes nothing";
}

TEST(LBase64Encoder, AFinishedGroupTakesNoMoreBytes)
{
    LBase64Encoder enc;
    enc.Add("f", 1);
    enc.Finish();
    // The closed group refuses these bytes although it holds just one. Text then emits it and
    // opens the encoder for the next group.
    enc.Add("oo", 2);
    EXPECT_STREQ(enc.Text(), "Zg==");
    enc.Add("foo", 3);
    EXPECT_STREQ(enc.Text(), "Zm9v");
}
