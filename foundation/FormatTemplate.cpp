/*
 * Expands a template in one pass from left to right: literal text is copied up to each percent
 * sign, the selector behind it is replaced, and the search resumes after the selector. Inserted
 * arguments are not scanned again, so a percent sign inside one stays as it is.
 */
#include "foundation/FormatTemplate.h"

#include "foundation/LStrBuilder.h"
#include "foundation/TextEncoding.h"

#include <cstring>

LStr FormatTemplate(const char* tmpl, const char* const* arguments, u32 count)
{
    if (!tmpl)
        return LStr();
    LStrBuilder text;
    const char* p = tmpl;
    for (;;) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            text.AppendCStr(p);
            break;
        }
        text.Append(p, u32(percent - p));
        char selector = percent[1];
        if (!selector)
            break;
        // Unsigned wrap lets the one comparison with count reject characters below '0' too: '/'
        // gives 0xFFFFFFFF.
        u32 index = u32(u8(selector)) - u32('0');
        if (selector == '%')
            text.AppendChar('%');
        else if (index < count)
            text.AppendCStr(arguments[index]);
        // A dropped selector that starts a multi-byte character takes the whole character
        // with it, so the result stays UTF-8.
        p = Utf8Next(percent + 1);
    }
    return LStr(text.CStr(), text.Length());
}

LStr FormatTemplateArr(const char* tmpl, const LArrayOf<const char*>& arguments)
{
    return FormatTemplate(tmpl, arguments.Data(), arguments.Count());
}
