#pragma once

// Scanner functions over an LCharReader: blanks, words, integers, number tokens, lines and
// line ends of any convention. Text goes into the caller's LTextSink (appended).
//
// Blanks are the white space of the C locale: space, tab, LF, vertical tab, form feed, CR;
// bytes of 0x80 and above are not blanks. Line ends are CR and LF; the "InLine" variants stop
// at them instead of skipping them. Each function pushes back at most the one byte that ended
// what it read, so the next call starts there.

#include "foundation/Forward.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

// Skips blanks, then reads signs ("+" skipped; any "-" makes the number negative) and decimal
// digits, accumulated modulo 2^32. True when a digit was read; otherwise false and value 0.
bool ReadInt(LCharReader& reader, i32& value);
// ReadInt that does not skip past a line end (a CR or LF ahead gives false and stays unread).
bool ReadIntInLine(LCharReader& reader, i32& value);
// Skips blanks and appends the run of non-blank bytes after them; true when there was one.
bool ReadWord(LCharReader& reader, LTextSink& word);
// ReadWord that does not skip past a line end.
bool ReadWordInLine(LCharReader& reader, LTextSink& word);
// ReadWord into a string (empty when no word was read).
bool ReadWordStr(LCharReader& reader, LStr& word);
// Appends the bytes up to the next CR or LF (left unread); false when nothing was appended
// because the input is at its end or at a line end.
bool ReadLine(LCharReader& reader, LTextSink& line);
// Consumes everything up to and including the next line end; CR LF and LF CR count as one.
// False when the input ended first.
bool SkipLineEnd(LCharReader& reader);
// Skips blanks within the line and appends a number token: signs only before any digit or
// point, digits, at most one "." (no exponent). The token may be empty.
void ReadNumberToken(LCharReader& reader, LTextSink& token);
// Skips blanks within the line and consumes the next byte: it is returned (CR or LF when the
// line ends first; 0 at the end of the input).
u8 NextNonBlankInLine(LCharReader& reader);
// Skips blanks and appends the rest of the input without its trailing blanks.
void ReadTrimmedText(LCharReader& reader, LTextSink& text);

// Results of ReadUtf8Char.
constexpr int kUtf8Char = 0;
constexpr int kUtf8End = 1;
constexpr int kUtf8Malformed = 2;

// One UTF-8 character: kUtf8Char with its code point; kUtf8End when no byte is left;
// kUtf8Malformed (code point 0) for a byte that cannot start a character (below 0xC0 but not
// ASCII, or above 0xF7), a missing continuation byte or an end inside the character. A byte
// that is not a continuation byte is left unread, so the next character starts there.
// Overlong forms and surrogates are not rejected.
int ReadUtf8Char(LCharReader& reader, u32& codePoint);

// The text with each line end (CR, LF, CR LF or LF CR) replaced by separator ("\n" usually).
// A text that comes out unchanged is returned as the same string block. The text ends at a
// zero byte.
LStr NormalizeLineEnds(const LStr& text, const char* separator);
