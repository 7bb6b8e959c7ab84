/*
 * Checks SHA-256 against known digests and against itself. Most tests go through DigestOf, which
 * feeds a message to Update piece by piece, calls Final, fetches the raw digest and has Hex turn
 * it into text to compare. Known digests show that the result is right, and varying the piece size
 * shows that bytes kept between Update calls are joined correctly. The last test reuses one
 * object, with Init between Final and the next message.
 */
#include "foundation/LSha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Hex(const uint8_t* bytes, size_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        // The high half of the byte comes first, so 0xba gives "ba".
        s += kDigits[bytes[i] >> 4];
        s += kDigits[bytes[i] & 15];
    }
    return s;
}

// Digest of data fed to Update in pieces of at most `piece` bytes.
std::string DigestOf(const std::vector<uint8_t>& data, size_t piece)
{
    LSha256 sha;
    // The piece size must be at least 1, or the loop would not advance. An empty message skips the
    // loop, so its digest comes from Final alone.
    for (size_t at = 0; at < data.size(); at += piece) {
        // The last piece may be shorter: 10000 bytes in pieces of 4096 go in as 4096, 4096 and
        // 1808.
        size_t n = std::min(piece, data.size() - at);
        sha.Update(data.data() + at, uint32_t(n));
    }
    sha.Final();
    uint8_t digest[LSha256::kDigestSize];
    sha.GetDigest(digest);
    return Hex(digest, sizeof digest);
}

std::vector<uint8_t> Bytes(const char* text)
{
    // The closing NUL is left out; "abc" gives three bytes.
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

// Byte k of the message is k mod 251, so every byte value from 0 to 250 occurs.
std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    // 251 shares no factor with the block size of 64, so the pattern starts at a different value
    // in each block of the messages used here, and a repeated or swapped block would change the
    // digest.
    for (size_t k = 0; k < n; ++k)
        v[k] = uint8_t(k % 251);
    return v;
}

} // namespace

TEST(LSha256, PublishedExamplesGiveTheirDigests)
{
    // The SHA-256 example messages that NIST publishes with FIPS 180-4.
    struct Case {
        std::vector<uint8_t> message;
        const char* digest;
    } cases[] = {
        {Bytes(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {Bytes("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::vector<uint8_t>(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // Adding 1 to the size puts the whole message into one piece and keeps the piece size above 0
    // for the empty message.
    for (const Case& c : cases)
        EXPECT_EQ(DigestOf(c.message, c.message.size() + 1), c.digest) << "length " << c.message.size();
}

// Padding adds one byte and an 8-byte length: 55 + 1 + 8 = 64 just fits one block, while 56 + 1 +
// 8 = 65 does not.
TEST(LSha256, LengthsAroundTheBlockBoundaryPadCorrectly)
{
    // 55 bytes leave room for the length in the last block, 56 to 63 need an extra block,
    // 64 fills one exactly. Digests computed with coreutils sha256sum over the same pattern.
    struct Case {
        size_t length;
        const char* digest;
    } cases[] = {
        {55, "463eb28e72f82e0a96c0a4cc53690c571281131f672aa229e0d45ae59b598b59"},
        {56, "da2ae4d6b36748f2a318f23e7ab1dfdf45acdc9d049bd80e59de82a60895f562"},
        {63, "29af2686fd53374a36b0846694cc342177e428d1647515f078784d69cdb9e488"},
        {64, "fdeab9acf3710362bd2658cdc9a29e8f9c757fcf9811603a8c447cd1d9151108"},
        {65, "4bfd2c8b6f1eec7a2afeb48b934ee4b2694182027e6d0fc075074f2fabb31781"},
        {10000, "0cd0bf930677960951dda8588edcb6b293c0c3b26ef3ba72cddff4ddfc6822c7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DigestOf(Pattern(c.length), c.length), c.digest) << "length " << c.length;
}

TEST(LSha256, DigestDoesNotDependOnHowTheMessageIsSplit)
{
    const std::vector<uint8_t> message = Pattern(10000);
    const std::string whole = DigestOf(message, message.size());
    // Small pieces fill a block over many calls, 63 and 65 shift the leftover with each call, 64
    // leaves none, and 4096 brings 64 blocks at once.
    for (size_t piece : {1, 3, 55, 63, 64, 65, 127, 4096})
        EXPECT_EQ(DigestOf(message, piece), whole) << "pieces of " << piece;
}

TEST(LSha256, InitStartsANewMessage)
{
    LSha256 sha;
    // Leaves a finished digest of other bytes behind; any trace of it that survived Init would
    // spoil the digest of "abc".
    sha.Update("something else", 14);
    sha.Final();
    sha.Init();
    sha.Update("abc", 3);
    // A null pointer with length 0 must add nothing to the message.
    sha.Update(nullptr, 0);
    sha.Final();
    uint8_t digest[LSha256::kDigestSize];
    sha.GetDigest(digest);
    EXPECT_EQ(Hex(digest, sizeof digest),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
