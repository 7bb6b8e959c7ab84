#pragma once

// Message templates: "%0" to "%9" stand for the arguments by index and "%%" for one percent
// sign. A selector without an argument (an index not below the count, or any other character)
// is dropped together with its "%"; a "%" at the very end is dropped. A null argument
// writes nothing.
//
//   FormatTemplate("%0 of %1", {"3", "7"}, 2) == "3 of 7"

#include "foundation/LArray.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

// arguments holds count texts (it may be null when count is 0). A null template gives "".
LStr FormatTemplate(const char* tmpl, const char* const* arguments, u32 count);
// The same with the arguments of an array of text pointers.
LStr FormatTemplateArr(const char* tmpl, const LArrayOf<const char*>& arguments);
