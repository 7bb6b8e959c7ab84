#pragma once

// The tokens of the compiled layout language, read one character at a time with one
// character of push-back.
//
// - Comments /* ... */ and // to the end of the line, blanks, line breaks and every character
//   that is no token ('%', '\'', '{', '}', '~', bytes 128-255 ...) are skipped.
// - A number is a run of digits with at most one '.'; its value is the integer part, its
//   digits accumulated wrapping in 32 bits (4294967296 reads as 0); a '.' followed by a
//   digit starts one too (.5 reads as 0).
// - A name starts with an ASCII letter or '_' and goes on through letters, digits and '_'.
// - A string literal "..." (\t a tab, \n a line feed, a backslash and any other character
//   that character) joins the literals that follow it after blanks; its token kind is the
//   caller's (a name, in the base engine).
// - Two-character operators == != <= >= += -= *= /= ++ -- and $#; one-character tokens
//   # & ( ) , : ; ? @ [ ] ^ | $ . + - * / ! < = > as their character code.

#include "foundation/LStrBuilder.h"
#include "foundation/LTypes.h"

class LCharReader;

enum : u32 {
    kEngineEnd = 0,
    kEngineName = 1,
    kEngineNumber = 2,
    kEngineEq = 256, // ==
    kEngineNe,       // !=
    kEngineLe,       // <=
    kEngineGe,       // >=
    kEngineAddSet,   // +=
    kEngineSubSet,   // -=
    kEngineMulSet,   // *=
    kEngineDivSet,   // /=
    kEngineInc,      // ++
    kEngineDec,      // --
    kEngineArgCount, // $#
};

struct LScriptEngineToken {
    u32 mKind = kEngineEnd;
    i32 mNumber = 0;    // a number's value
    LStrBuilder mText;  // a name's or a literal's text
};

// Reads the next token from reader into token; a string literal gets the kind literalKind.
void ReadEngineToken(LCharReader& reader, LScriptEngineToken& token, u32 literalKind);
