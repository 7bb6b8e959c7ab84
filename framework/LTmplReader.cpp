/*
 * Parses text templates by recursive descent with one token of lookahead. Parse loads the first
 * token; each parse method then starts with its own first token current in mKind and mText, and on
 * success leaves current the first token it did not use, for its caller to test. Items and blocks
 * join the tree as soon as they are made, so the caller's root owns them even when an error cuts
 * the parse short.
 */
#include "framework/LTmplReader.h"

#include "framework/LTmplRoot.h"

#include "foundation/LMemReadStream.h"
#include "foundation/StrHelpers.h"
#include "platform/PlatformLegacyText.h"

#include <new>

namespace {

bool IsSpace(u8 c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Bytes from 0x80 up count, so UTF-8 letters need no quotes. Other ASCII signs do: a-b gives the
// word a, then kTmplBadChar at the hyphen.
bool IsWordByte(u8 c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c >= 0x80;
}

bool IsPunctuation(u8 c)
{
    return c == ',' || c == ':' || c == ';' || c == '{' || c == '}';
}

} // namespace

LTmplReader::LTmplReader() = default;
LTmplReader::~LTmplReader() = default;

u32 ParseTmplText(const char* text, LTmplRoot& root)
{
    LMemReadStream reader(text ? text : "", text ? StrLen(text) : 0);
    LTmplReader tmplReader;
    return tmplReader.Parse(reader, root);
}

bool LTmplReader::ReadByte(u8& byte)
{
    if (!mReader->ReadChar(byte))
        return false;
    mLastByte = byte;
    mLine += byte == '\n';
    return true;
}

// Must follow a successful ReadByte, and only once, since mLastByte remembers a single byte.
void LTmplReader::Unget()
{
    mReader->Unget();
    mLine -= mLastByte == '\n';
}

u32 LTmplReader::Parse(LCharReader& reader, LTmplRoot& root)
{
    mReader = &reader;
    mLine = 1;
    mDepth = 0;
    u32 status = NextToken();
    if (status == kTmplOk)
        status = ParseItems(root);
    mReader = nullptr;
    return status;
}

u32 LTmplReader::NextToken()
{
    mText.Clear();
    for (;;) {
        // Set again for each byte skipped, so after blank lines and comments it holds the line on
        // which the token itself starts.
        mTokenLine = mLine;
        u8 c;
        if (!ReadByte(c)) {
            mKind = kTmplEnd;
            return kTmplOk;
        }
        if (c == '#') {
            // The line end is consumed here and counted by ReadByte; if the text ends first, the
            // next pass of the outer loop reports kTmplEnd.
            while (ReadByte(c) && c != '\n' && c != '\r') {
            }
            continue;
        }
        if (IsPunctuation(c)) {
            mKind = c;
            return kTmplOk;
        }
        if (c == '"' || c == '\'')
            return ReadQuoted(c);
        if (IsSpace(c))
            continue;
        if (IsWordByte(c)) {
            ReadPlainWord(c);
            return kTmplOk;
        }
        mKind = c;
        return kTmplBadChar;
    }
}

u32 LTmplReader::ReadQuoted(u8 quote)
{
    u8 c;
    for (;;) {
        if (!ReadByte(c))
            return kTmplSyntax;
        if (c == quote)
            break;
        // There are no escape codes: a backslash before n gives the letter n, and one before the
        // closing quote character keeps that quote in the word.
        if (c == '\\' && !ReadByte(c))
            return kTmplSyntax;
        mText.AppendChar(char(c));
    }
    mKind = kTmplWord;
    return kTmplOk;
}

// Blanks between word characters are kept, trailing ones dropped; other white space inside
// is dropped without ending the word; any other byte ends it and is given back.
void LTmplReader::ReadPlainWord(u8 first)
{
    mText.AppendChar(char(first));
    // Blanks wait here until another word byte proves them inner ones: "one", a line break, two
    // blanks and "two" give "one" and "two" with two blanks between.
    u32 blanks = 0;
    u8 c;
    while (ReadByte(c)) {
        if (IsWordByte(c)) {
            for (; blanks > 0; --blanks)
                mText.AppendChar(' ');
            mText.AppendChar(char(c));
        } else if (c == ' ') {
            ++blanks;
        } else if (!IsSpace(c)) {
            Unget();
            break;
        }
    }
    mKind = kTmplWord;
}

u32 LTmplReader::ParseItems(LTmplRoot& block)
{
    for (;;) {
        u32 status = ParseItem(block);
        if (status != kTmplOk || mKind != ';')
            return status;
        if ((status = NextToken()) != kTmplOk)
            return status;
    }
}

u32 LTmplReader::ParseItem(LTmplRoot& block)
{
    if (mKind != kTmplWord)
        return kTmplOk; // an empty item
    LTmplNode* node = NewTmplNode(block);
    if (!node)
        return kTmplNoMemory;
    // Copied before NextToken, which clears mText.
    node->mName = LStr(mText.CStr(), mText.Length());
    u32 status = NextToken();
    if (status != kTmplOk)
        return status;
    if (mKind != ':')
        return kTmplSyntax;
    if ((status = NextToken()) != kTmplOk)
        return status;
    // ParseBlocks also takes a token that is neither a word nor a brace: "a:;" leaves the item a
    // with an empty value and no error.
    return mKind == kTmplWord ? ParseValues(*node) : ParseBlocks(*node);
}

u32 LTmplReader::ParseValues(LTmplNode& node)
{
    // The first value stands without a round-trip test. For A, B, C, where B survives and C does
    // not, mValue goes from A to B and stays there, while mValues holds all three.
    node.mValue = node.mFirstValue = LStr(mText.CStr(), mText.Length());
    if (!node.mValues.InsertAt(node.mValues.Count(), node.mValue))
        return kTmplNoMemory;
    for (;;) {
        u32 status = NextToken();
        if (status != kTmplOk || mKind != ',')
            return status;
        if ((status = NextToken()) != kTmplOk)
            return status;
        if (mKind != kTmplWord)
            return kTmplSyntax;
        if (!AddValue(node))
            return kTmplNoMemory;
    }
}

// A later value of a list; it becomes the item's value when the user's legacy encoding keeps
// it unchanged.
bool LTmplReader::AddValue(LTmplNode& node)
{
    LStr value(mText.CStr(), mText.Length());
    if (!node.mValues.InsertAt(node.mValues.Count(), value))
        return false;
    // If this allocation fails the parse goes on, and the value chosen so far stands.
    if (!mLegacy)
        mLegacy.reset(new (std::nothrow) PlatformLegacyText);
    if (mLegacy && mLegacy->RoundTrips(value.CStr(), value.Length()))
        node.mValue = value;
    return true;
}

u32 LTmplReader::ParseBlocks(LTmplNode& node)
{
    while (mKind == '{') {
        // The document itself is not counted: 200 blocks may be open at once, and the 201st fails.
        if (mDepth == kMaxDepth)
            return kTmplNoMemory;
        auto* block = new (std::nothrow) LTmplRoot;
        if (!block)
            return kTmplNoMemory;
        node.mBlocks.PushBack(block);
        ++mDepth;
        u32 status = NextToken();
        if (status == kTmplOk)
            status = ParseItems(*block);
        --mDepth;
        if (status != kTmplOk)
            return status;
        if (mKind != '}')
            return kTmplSyntax;
        if ((status = NextToken()) != kTmplOk || mKind != ',')
            return status;
        if ((status = NextToken()) != kTmplOk)
            return status;
    }
    return kTmplOk;
}
