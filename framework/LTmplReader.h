#pragma once

// Reads a text template into a tree of blocks and items (framework/LTmplRoot.h):
//
//   document  item { ";" item }            stops, status 0, at the first token after an
//                                          item that is not ";"; the rest is ignored
//   item      word ":" value               no word: no item (empty items are allowed)
//   value     word { "," word }            a value list
//           | block { "," block }          anything else; a token that is not "{" is no block
//   block     "{" item { ";" item } "}"
//
// Words are plain (letters, digits, bytes 128-255; blanks between them kept, tabs and line
// breaks inside dropped) or quoted with " or ' (a backslash takes the next byte literally).
// "#" starts a comment to the end of the line. Any other character where a token would start
// is status 2.
//
// Of a value list the item's value is the last value that survives a round trip through the
// legacy encoding of the user's language (platform/PlatformLegacyText.h), else the first:
// a template gives a plain text first and texts in other scripts after it.
//
// A reader serves one Parse; main thread only.

#include "foundation/LStrBuilder.h"
#include "foundation/LTypes.h"

#include <memory>

class LCharReader;
class LTmplNode;
class LTmplRoot;
class PlatformLegacyText;

// Parse status; the first non-zero one ends the parse.
constexpr u32 kTmplOk = 0;
constexpr u32 kTmplNoMemory = 1;  // an item or block could not be made, or blocks nest too deep
constexpr u32 kTmplBadChar = 2;   // a character that cannot start a token
constexpr u32 kTmplSyntax = 3;    // a missing ":" or "}", a non-word after "," in a value list,
                                  // an unterminated quoted word

// Token kinds: the end, a word, and the punctuation , : ; { } by their character codes.
constexpr u32 kTmplEnd = 0;
constexpr u32 kTmplWord = 1;

class LTmplReader {
public:
    // Blocks nest at most this deep; a deeper one is kTmplNoMemory.
    static constexpr u32 kMaxDepth = 200;

    LTmplReader();
    LTmplReader(const LTmplReader&) = delete;
    LTmplReader& operator=(const LTmplReader&) = delete;
    ~LTmplReader();

    // Parses the text of reader into root (an empty block of the caller's). Items read before
    // an error stay in the tree; callers that get a non-zero status discard it.
    u32 Parse(LCharReader& reader, LTmplRoot& root);

    // Where the parse stopped, for authoring checks: the kind of the current token (kTmplEnd
    // when the whole text was read) and the line (from 1) on which it starts.
    u32 TokenKind() const { return mKind; }
    u32 TokenLine() const { return mTokenLine; }

private:
    u32 NextToken();
    u32 ReadQuoted(u8 quote);
    void ReadPlainWord(u8 first);
    bool ReadByte(u8& byte);
    void Unget();
    u32 ParseItems(LTmplRoot& block);
    u32 ParseItem(LTmplRoot& block);
    u32 ParseValues(LTmplNode& node);
    u32 ParseBlocks(LTmplNode& node);
    bool AddValue(LTmplNode& node);

    u32 mKind = kTmplEnd;
    LStrBuilder mText; // the word of the current token
    LCharReader* mReader = nullptr; // not owned; during Parse
    u32 mLine = 1;      // line of the next byte
    u32 mTokenLine = 1; // line of the current token
    u8 mLastByte = 0;   // the byte read last, for Unget's line count
    u32 mDepth = 0;     // blocks open
    std::unique_ptr<PlatformLegacyText> mLegacy; // made for the first list of several values
};

// Parses a NUL-terminated text (read up to its end or a zero byte) into root; returns the
// status.
u32 ParseTmplText(const char* text, LTmplRoot& root);
