#pragma once

// The authoring check of layout scripts that the resource compiler runs on every layout. The
// interpreter accepts any text and gives every mistake a quiet value, so a script that does
// not read as its author meant lays a window out wrongly without a word. The check reads a
// script with the interpreter's own tokens and refuses, at the first place:
//
// - a byte the language skips other than a blank or a tab ('.', ':', '{', bytes 128-255 ...);
// - a text body ('#' ... '#') without a name before it (there are no comments: '#' opens a
//   text body) or without its closing '#';
// - a line break inside parentheses, a ';' inside an argument list, a '(' without its ')';
// - a missing value (after an operator, '=', ',' or '(' of a group, or after '%');
// - a statement followed by anything but a line break, ';' or the end (two statements on one
//   line, whose second the interpreter would drop);
// - in a size script, a last statement other than pp(0, ...) and any pp whose first argument
//   is not 0 (the size script only measures).
//
// Text bodies are checked as scripts of their own. Lines count from 1 at the start of the
// text; a body's lines continue from the line of its opening '#'.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

struct LScriptProblem {
    u32 mLine = 0;                // from 1
    const char* mMessage = "";    // static text
};

enum class LScriptRole {
    kDeclarations, // string 0 of a layout, and the shared library
    kSize,         // string 1: measures and ends with pp(0, ...)
    kPlacement,    // string 2
};

// True when the script reads as written; else problem tells the first place that does not.
bool CheckLayoutScript(const LStr& text, LScriptRole role, LScriptProblem& problem);
