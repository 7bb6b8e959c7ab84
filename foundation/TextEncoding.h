#pragma once

// Conversions of UTF-8 text at the system's boundaries: UTF-16 (host byte order), the
// application text encoding and length-prefixed strings.
//
// The application text encoding is UTF-8 on this system: every text survives a round trip,
// so converting to it only checks the input. It stands for the single-byte legacy encodings
// of other systems; code that asks "does this text survive the application encoding" gets yes
// for any valid UTF-8.
//
// Rules of every converter: the output LByteBuf is set to exactly the bytes produced (its
// old contents are not kept). Input that is not well-formed (malformed or overlong UTF-8,
// encoded surrogates, code points above U+10FFFF, a sequence cut by the end) gives an empty
// output, as does a failed allocation; characters that the output cannot represent (unpaired
// UTF-16 surrogates) become "?". A NUL inside counted input is an ordinary character.

#include "foundation/LByteBuf.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

// UTF-8 (the text measured with StrLen, or length bytes) to UTF-16 units.
void Utf8ToUtf16(const char* text, LByteBuf& out);
void Utf8ToUtf16(const char* bytes, u32 length, LByteBuf& out);
// UTF-16 units to UTF-8 bytes.
void Utf16ToUtf8(const u16* units, u32 count, LByteBuf& out);
// The string of Utf16ToUtf8 (units may be null when count is 0).
LStr StrFromUtf16(const u16* units, u32 count);

// UTF-8 to the application text encoding, and back.
void Utf8ToAppEncoding(const char* text, LByteBuf& out);
void AppEncodingToUtf8(const char* bytes, u32 length, LByteBuf& out);
// A NUL-terminated text in the application encoding as a string; empty for null.
LStr StrFromAppEncoding(const char* text);

// Length-prefixed strings: destination[0] is the length, the bytes follow; the destination has
// room for max + 1 bytes. max is at most 255 (larger values are taken as 255, all a length
// byte can count).
// Utf8ToStr255 converts to the application encoding and cuts the result to at most max bytes,
// at a character boundary so the cut never leaves a partial character.
void Utf8ToStr255(const char* text, u8* destination, u32 max);
// Copies min(max, strlen) bytes of text unconverted; null gives length 0.
void CopyToStr255(const char* text, u8* destination, u32 max);

// The pointer past the UTF-8 character at text: past its lead byte and every continuation
// byte (10xxxxxx) after it. The same pointer at the terminating NUL; null for null.
const char* Utf8Next(const char* text);

// A text in the application encoding, NUL-terminated (empty when the text is not UTF-8).
class LAppEncText {
public:
    explicit LAppEncText(const LStr& text) : LAppEncText(text.CStr()) {}
    explicit LAppEncText(const char* utf8);
    LAppEncText(const LAppEncText&) = delete;
    LAppEncText& operator=(const LAppEncText&) = delete;

    const char* CStr() const { return mText; }
    u32 Length() const { return mLength; } // bytes, the NUL not counted

private:
    LByteBuf mBuffer;   // the bytes and a NUL
    const char* mText;  // into mBuffer, or "" when it is empty
    u32 mLength;
};

// A text as UTF-16 units in host byte order (none when the text is not UTF-8).
class LUtf16Text {
public:
    explicit LUtf16Text(const char* utf8) { Assign(utf8); }
    LUtf16Text(const LUtf16Text&) = delete;
    LUtf16Text& operator=(const LUtf16Text&) = delete;

    // Refills from another UTF-8 text.
    void Assign(const char* utf8);

    // Null when Count() is 0.
    const u16* Units() const { return reinterpret_cast<const u16*>(mBuffer.Data()); }
    u32 Count() const { return mCount; }

private:
    LByteBuf mBuffer;
    u32 mCount = 0; // units: the buffer's size / 2
};
