#pragma once

// The legacy text encoding of the user's language: the single- or double-byte code page that
// systems without Unicode used for it (CP1252 for Western European languages, CP1250 Central
// European, CP1251 Cyrillic, CP1253 Greek, CP1254 Turkish, CP1255 Hebrew, CP1256 Arabic,
// CP1257 Baltic, CP1258 Vietnamese, CP874 Thai, CP932 Japanese (Shift_JIS as Windows has it,
// which keeps ASCII: iconv's plain SHIFT_JIS reads 0x5C back as the yen sign), CP949 Korean,
// GBK Simplified and Big5 Traditional Chinese). A language that never had one, and a system whose
// iconv lacks the encoding, stand for it with UTF-8, in which every text survives.
//
// The user's language comes from the environment as the C library reads it for messages:
// LC_ALL, else LC_MESSAGES, else LANG (the first one set and not empty); none, "C" and
// "POSIX" mean English. Reading the name needs no installed locale.
//
// Only asks whether a text survives a round trip; the program's own text stays UTF-8.

#include <cstdint>

// The iconv name of the legacy encoding for a locale name of the form
// language[_territory][.codeset][@modifier]; null or "" is the C locale.
const char* PlatformLegacyEncodingFor(const char* localeName);
// The user's locale name from the environment ("C" when none is set). Any thread; the
// pointer is valid until the environment changes.
const char* PlatformUserLocaleName();

// Converts to one legacy encoding and back. Made and used on one thread.
class PlatformLegacyText {
public:
    // The encoding of the user's language.
    PlatformLegacyText();
    // The encoding by its iconv name.
    explicit PlatformLegacyText(const char* encoding);
    PlatformLegacyText(const PlatformLegacyText&) = delete;
    PlatformLegacyText& operator=(const PlatformLegacyText&) = delete;
    ~PlatformLegacyText();

    // True when the UTF-8 bytes convert to the encoding without a loss and back to the same
    // bytes. Text that is not UTF-8 does not survive.
    bool RoundTrips(const char* utf8, uint32_t length);

    // The encoding in use (UTF-8 when the asked one is not available).
    const char* Encoding() const { return mEncoding; }

private:
    void Open(const char* encoding);

    const char* mEncoding = "UTF-8"; // static text
    void* mTo = nullptr;   // iconv_t from UTF-8 to the encoding, or null
    void* mFrom = nullptr; // iconv_t back to UTF-8, or null
};
