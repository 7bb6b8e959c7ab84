/*
 * Splits layout source into tokens for LScriptEngine, one token for each ReadEngineToken call. The
 * first character picks the path: digits, name characters and quotes go to a helper that consumes
 * the rest, while operators look at most one character ahead and give it back when it does not
 * belong. The reader's position is what carries over between calls, so each helper has to stop
 * right behind its token. Characters that begin nothing are dropped in the main loop, which is
 * also how blanks disappear.
 */
#include "framework/LScriptEngineLexer.h"

#include "foundation/LCharReader.h"

namespace {

bool IsDigit(u8 c)
{
    return c >= '0' && c <= '9';
}

bool IsNameStart(u8 c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsBlank(u8 c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsOneCharToken(u8 c)
{
    switch (c) {
    case '#': case '&': case '(': case ')': case ',': case ':': case ';': case '?': case '@':
    case '[': case ']': case '^': case '|': case '$': case '.': case '+': case '-': case '*':
    case '/': case '!': case '<': case '=': case '>':
        return true;
    default:
        return false;
    }
}

// Whether c may begin a two-character token, a comment or (a '.') a number: the only
// characters after which the lexer looks one character ahead.
bool StartsTwoChars(u8 c)
{
    // Each character listed here must also be in IsOneCharToken, which ReadEngineToken tests first
    // and whose character code it returns when no longer token forms.
    switch (c) {
    case '=': case '!': case '<': case '>': case '+': case '-': case '*': case '/': case '$':
    case '.':
        return true;
    default:
        return false;
    }
}

// The two-character operator that c and next make, or 0.
u32 TwoCharToken(u8 c, u8 next)
{
    if (next == '=') {
        switch (c) {
        case '=': return kEngineEq;
        case '!': return kEngineNe;
        case '<': return kEngineLe;
        case '>': return kEngineGe;
        case '+': return kEngineAddSet;
        case '-': return kEngineSubSet;
        case '*': return kEngineMulSet;
        case '/': return kEngineDivSet;
        default: return 0;
        }
    }
    if (c == '+' && next == '+')
        return kEngineInc;
    if (c == '-' && next == '-')
        return kEngineDec;
    if (c == '$' && next == '#')
        return kEngineArgCount;
    return 0;
}

// After "/*": up to and including "*/", or the end.
void SkipBlockComment(LCharReader& reader)
{
    u8 c;
    bool star = false;
    while (reader.ReadChar(c)) {
        if (star && c == '/')
            return;
        star = c == '*';
    }
}

// After "//": up to the line end, or the end.
void SkipLineComment(LCharReader& reader)
{
    u8 c;
    while (reader.ReadChar(c) && c != '\r' && c != '\n') {
    }
}

// The digits and the one '.' after the first character (a digit, or a '.' already followed
// by a digit).
i32 ReadNumber(LCharReader& reader, u8 first, bool pointSeen)
{
    // Digits after the point are consumed but not counted: 12.7 gives 12. A second point ends the
    // number, so 1.2.3 reads as 1 and then, from ".3", as 0.
    u32 value = pointSeen ? 0 : u32(first - '0');
    u8 c;
    while (reader.ReadChar(c)) {
        if (IsDigit(c)) {
            if (!pointSeen)
                value = value * 10u + u32(c - '0');
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
        } else {
            reader.Unget();
            break;
        }
    }
    return i32(value);
}

void ReadName(LCharReader& reader, u8 first, LStrBuilder& text)
{
    text.AppendChar(char(first));
    u8 c;
    while (reader.ReadChar(c)) {
        if (!IsNameStart(c) && !IsDigit(c)) {
            reader.Unget();
            return;
        }
        text.AppendChar(char(c));
    }
}

// After the opening quote: the literal and every literal that follows it after blanks.
void ReadLiteral(LCharReader& reader, LStrBuilder& text)
{
    u8 c;
    for (;;) {
        while (reader.ReadChar(c) && c != '"') {
            if (c == '\\') {
                // The escaped character is taken here, out of the loop condition's sight, so \"
                // adds a quote instead of ending the literal.
                if (!reader.ReadChar(c))
                    return;
                c = c == 't' ? '\t' : c == 'n' ? '\n' : c;
            }
            text.AppendChar(char(c));
        }
        // Tells a closing quote from the end of the text; this counts on a failed ReadChar leaving
        // 0 in c.
        if (c != '"')
            return; // the text ended inside the literal
        while (reader.ReadChar(c) && IsBlank(c)) {
        }
        // Another quote continues the same token: "ab" "cd" gives abcd. Anything else belongs to
        // the next token and goes back, so a comment between two literals keeps them apart.
        if (c != '"') {
            if (c)
                reader.Unget();
            return;
        }
    }
}

} // namespace

void ReadEngineToken(LCharReader& reader, LScriptEngineToken& token, u32 literalKind)
{
    token.mText.Clear();
    u8 c;
    while (reader.ReadChar(c)) {
        if (IsDigit(c)) {
            token.mKind = kEngineNumber;
            token.mNumber = ReadNumber(reader, c, false);
            return;
        }
        if (IsNameStart(c)) {
            token.mKind = kEngineName;
            ReadName(reader, c, token.mText);
            return;
        }
        if (c == '"') {
            token.mKind = literalKind;
            ReadLiteral(reader, token.mText);
            return;
        }
        if (!IsOneCharToken(c))
            continue;
        if (!StartsTwoChars(c)) {
            token.mKind = c;
            return;
        }
        u8 next = 0;
        // At the end of the text nothing was read, so more also guards the Unget below, and a
        // final operator still comes out as a token.
        bool more = reader.ReadChar(next);
        if (c == '/' && next == '*') {
            SkipBlockComment(reader);
            continue;
        }
        if (c == '/' && next == '/') {
            SkipLineComment(reader);
            continue;
        }
        if (c == '.' && IsDigit(next)) {
            token.mKind = kEngineNumber;
            // The digit already read only proves that this is a number; with pointSeen set it adds
            // nothing to the value.
            token.mNumber = ReadNumber(reader, next, true);
            return;
        }
        if (u32 two = more ? TwoCharToken(c, next) : 0) {
            token.mKind = two;
            return;
        }
        if (more)
            reader.Unget();
        token.mKind = c;
        return;
    }
    token.mKind = kEngineEnd;
}
