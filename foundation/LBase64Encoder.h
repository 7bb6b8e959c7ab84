#pragma once

// Base64 (RFC 4648, standard alphabet, "=" padding, no line breaks), one group at a time.
//
// To encode a sequence: Add the next three bytes and append Text, until one or two bytes are
// left; Add those, call Finish, and append Text once more. Text stays empty (and the bytes stay
// held) until a group is complete: three bytes, or fewer bytes and Finish.

#include <cstdint>

class LBase64Encoder {
public:
    LBase64Encoder() = default;

    // Takes bytes until the group holds three; further bytes, and bytes given after Finish
    // while the finished group is not yet taken, are ignored. bytes may be null when n is 0.
    void Add(const void* bytes, uint32_t n);
    // Closes a group of one or two bytes with padding; does nothing when the group is empty
    // or full.
    void Finish();
    // The complete group as text (four characters, padding included) and empties the group;
    // an empty text while the group is not complete. Valid until the next call.
    const char* Text();

private:
    uint64_t mBits = 0;      // group bits, right-aligned
    uint32_t mDataBits = 0;  // data bits held, at most 24
    uint32_t mPadBits = 0;   // zero bits shifted in by Finish
    char mText[5] = {};
};
