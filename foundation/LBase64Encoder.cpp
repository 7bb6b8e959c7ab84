/*
 * Collects up to three bytes in mBits and turns them into four characters. Add shifts bytes in,
 * Finish pads a short group to 24 bits, and Text writes the group out and resets the state for the
 * next one.
 */
#include "foundation/LBase64Encoder.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

void LBase64Encoder::Add(const void* bytes, uint32_t n)
{
    // A finished group is full even though it holds fewer than 24 data bits.
    if (mPadBits != 0)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (uint32_t i = 0; i < n && mDataBits < 24; ++i) {
        mBits = (mBits << 8) | p[i];
        mDataBits += 8;
    }
}

void LBase64Encoder::Finish()
{
    if (mDataBits == 0 || mDataBits >= 24 || mPadBits != 0)
        return;
    mPadBits = 24 - mDataBits;
    mBits <<= mPadBits;
}

const char* LBase64Encoder::Text()
{
    mText[0] = '\0';
    if (mDataBits + mPadBits != 24)
        return mText;
    // Characters that carry data, rounded up: the single byte 0x4D gives (8 + 5) / 6 = 2, and the
    // text is "TQ==".
    uint32_t chars = (mDataBits + 5) / 6;
    uint32_t i = 0;
    for (; i < chars; ++i)
        mText[i] = kAlphabet[(mBits >> (18 - 6 * i)) & 0x3f];
    for (; i < 4; ++i)
        mText[i] = '=';
    mText[4] = '\0';
    mBits = 0;
    mDataBits = 0;
    mPadBits = 0;
    return mText;
}
