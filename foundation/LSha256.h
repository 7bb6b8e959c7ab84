#pragma once

// SHA-256 (FIPS 180-4) over a message given in pieces.
// Use: construct, Update as often as needed, Final once, then GetDigest. Init starts a new
// message. Messages are limited to 2^32 - 1 bytes (the length is counted in 32 bits).

#include <cstdint>

class LSha256 {
public:
    static constexpr uint32_t kDigestSize = 32;

    LSha256();

    // Forgets everything and starts a new message.
    void Init();
    // Appends n bytes to the message; bytes may be null when n is 0.
    void Update(const void* bytes, uint32_t n);
    // Pads the message and compresses the last block or blocks. Call once.
    void Final();
    // The digest after Final: the eight state words, each big-endian.
    void GetDigest(uint8_t out[kDigestSize]) const;

private:
    uint32_t mWaiting;   // bytes held in mBlock, 0 to 63
    uint32_t mTotal;     // message length in bytes
    uint32_t mState[8];
    uint8_t mBlock[64];
};
