/*
 * Picks the legacy encoding that belongs to a locale's language and tests whether UTF-8 text
 * survives the way into it and back. The constructors go through Open, which sets up one iconv
 * descriptor for each direction; RoundTrips sends the text through both with Convert and compares
 * the bytes. A descriptor carries conversion state, so Convert resets it first, and one object
 * must not be used by two threads at once.
 */
#include "platform/PlatformLegacyText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <string>

namespace {

struct LanguageEncoding {
    const char* mLanguages; // ISO 639 codes, each followed by a blank
    const char* mEncoding;
};

// Chinese is decided by territory and script below.
constexpr LanguageEncoding kEncodings[] = {
    {"af an ast br ca cy da de en es eu fi fo fr fur fy ga gd gl gv id is it kl kw lb li ms nb "
     "nds nl nn no oc pt rm sc sv sw tl wa ",
     "CP1252"},
    {"bs cs hr hsb hu pl ro sk sl sq ", "CP1250"},
    {"be bg kk ky mk mn ru sr tg tt uk ", "CP1251"},
    {"el ", "CP1253"},
    {"az ku tr ", "CP1254"},
    {"he iw yi ", "CP1255"},
    {"ar fa ps ur ", "CP1256"},
    {"et lt lv ", "CP1257"},
    {"vi ", "CP1258"},
    {"th ", "CP874"},
    {"ja ", "CP932"},
    {"ko ", "CP949"},
};

// Searches for the code with its blank, and takes a hit only at the start or after another blank.
// So "sb" does not match the end of "hsb ", and an empty language matches nothing.
bool InList(const char* list, const std::string& language)
{
    std::string key = language + " ";
    for (const char* p = list; (p = std::strstr(p, key.c_str())) != nullptr; ++p) {
        if (p == list || p[-1] == ' ')
            return true;
    }
    return false;
}

// Changes ASCII letters only, so the result does not depend on the C locale.
std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

} // namespace

const char* PlatformLegacyEncodingFor(const char* localeName)
{
    std::string name = localeName ? localeName : "";
    if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0)
        return "CP1252"; // English
    size_t at = name.find('@');
    std::string modifier = at == std::string::npos ? "" : Lower(name.substr(at + 1));
    // Without an "@" this takes the whole name. "sr_RS.UTF-8@latin" splits into language "sr",
    // territory "RS" and modifier "latin", and ends as CP1250.
    std::string base = name.substr(0, at);
    base = base.substr(0, base.find('.'));
    size_t underscore = base.find('_');
    std::string language = Lower(base.substr(0, underscore));
    std::string territory = underscore == std::string::npos ? "" : base.substr(underscore + 1);
    if (language == "zh") {
        // The territory is compared as written, in upper case. Plain "zh" and "zh_CN" give GBK.
        bool traditional = territory == "TW" || territory == "HK" || territory == "MO" ||
                           modifier == "hant";
        return traditional ? "BIG5" : "GBK";
    }
    // Must come before the table, which has "sr" under CP1251. "uz" is in no list, so without the
    // modifier it gives UTF-8.
    if (language == "sr" && modifier == "latin")
        return "CP1250";
    if (language == "uz" && modifier == "cyrillic")
        return "CP1251";
    for (const LanguageEncoding& entry : kEncodings) {
        if (InList(entry.mLanguages, language))
            return entry.mEncoding;
    }
    return "UTF-8";
}

const char* PlatformUserLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset and the next one is asked. The text belongs to the
        // environment, so a later change there can invalidate the pointer.
        if (value && *value)
            return value;
    }
    return "C";
}

PlatformLegacyText::PlatformLegacyText()
{
    Open(PlatformLegacyEncodingFor(PlatformUserLocaleName()));
}

PlatformLegacyText::PlatformLegacyText(const char* encoding)
{
    Open(encoding);
}

PlatformLegacyText::~PlatformLegacyText()
{
    if (mTo)
        iconv_close(static_cast<iconv_t>(mTo));
    if (mFrom)
        iconv_close(static_cast<iconv_t>(mFrom));
}

void PlatformLegacyText::Open(const char* encoding)
{
    iconv_t to = iconv_open(encoding, "UTF-8");
    iconv_t from = iconv_open("UTF-8", encoding);
    // Both directions are needed, so if either fails the other is closed and the pair becomes
    // UTF-8 to UTF-8.
    if (to == iconv_t(-1) || from == iconv_t(-1)) {
        if (to != iconv_t(-1))
            iconv_close(to);
        if (from != iconv_t(-1))
            iconv_close(from);
        to = iconv_open("UTF-8", "UTF-8");
        from = iconv_open("UTF-8", "UTF-8");
        encoding = "UTF-8";
    }
    mEncoding = encoding;
    // Null stands for a failed open from here on; the destructor and RoundTrips test for it.
    mTo = to == iconv_t(-1) ? nullptr : to;
    mFrom = from == iconv_t(-1) ? nullptr : from;
}

namespace {

// The whole input converted; false at the first byte sequence the conversion cannot take.
bool Convert(void* handle, const char* input, size_t length, std::string& output)
{
    auto cd = static_cast<iconv_t>(handle);
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // initial shift state
    output.clear();
    char* in = const_cast<char*>(input); // iconv does not write through it
    size_t inLeft = length;
    char buffer[256];
    for (;;) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        // Once the input is used up, the call without input makes iconv write out what it still
        // holds. A short text usually takes two passes: one that converts it, and one that writes
        // nothing and ends the loop.
        size_t done = inLeft ? iconv(cd, &in, &inLeft, &out, &outLeft)
                             : iconv(cd, nullptr, nullptr, &out, &outLeft);
        output.append(buffer, size_t(out - buffer));
        if (done != size_t(-1)) {
            if (inLeft == 0 && out == buffer)
                return true;
            continue;
        }
        // E2BIG only means that the 256 bytes are full. They have been appended already, and the
        // next pass goes on from where the input stopped.
        if (errno != E2BIG)
            return false; // a character the encoding lacks, or not UTF-8
    }
}

} // namespace

bool PlatformLegacyText::RoundTrips(const char* utf8, uint32_t length)
{
    // With no converter there is nothing to test against, so all text passes.
    if (!mTo || !mFrom)
        return true;
    std::string legacy;
    std::string back;
    // iconv may replace a character by a similar one and still succeed, so the bytes are compared
    // too. Sizes go first, which keeps memcmp inside back.
    return Convert(mTo, utf8, length, legacy) &&
           Convert(mFrom, legacy.data(), legacy.size(), back) && back.size() == length &&
           std::memcmp(back.data(), utf8, length) == 0;
}
