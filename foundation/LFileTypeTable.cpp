/*
 * Turns a list of four-line strings into an array of owned items and answers lookups by index,
 * extension or file name. The constructor does all the parsing; afterwards the table does not
 * change, and the index a Find method returns is the one the field getters take. The getters go
 * through ItemAt, so an index out of range gives a fallback value.
 */
#include "foundation/LFileTypeTable.h"

#include <new>

#include "foundation/FourCCText.h"
#include "foundation/LMemReadStream.h"
#include "foundation/LRefArray.h"
#include "foundation/LStrBuilder.h"
#include "foundation/StrHelpers.h"
#include "foundation/TextScanner.h"
#include "foundation/UrlHelpers.h"

namespace {

constexpr u32 kLinesPerType = 4;

// The first four lines of text; false when it has fewer. A line is read when it has
// characters or ends with a line end, so "a\nb\n\nd" has four lines and "a\nb\nc\n" three.
bool ReadFourLines(const LStr& text, LStr (&lines)[kLinesPerType])
{
    LMemReadStream stream(text.CStr(), text.Length());
    for (LStr& line : lines) {
        LStrBuilder builder;
        const bool read = ReadLine(stream, builder);
        const bool ended = SkipLineEnd(stream);
        if (!read && !ended)
            return false;
        // A line the builder could not hold correctly rejects the whole string instead of being
        // stored damaged.
        if (builder.HasError())
            return false;
        line = LStr(builder.CStr(), builder.Length());
    }
    return true;
}

}  // namespace

LFileTypeTable::LFileTypeTable(const LRefArray& strings)
{
    for (u32 n = 0; n < strings.Count(); ++n) {
        LStr lines[kLinesPerType];
        // A skipped string leaves no gap: if the second of three is too short, the third becomes
        // entry 1, so table indices can differ from list indices.
        if (!ReadFourLines(strings.At(n), lines))
            continue;
        // The lines come as creator, type, extension, name, while Item starts with the two
        // strings; the initialisers follow Item's member order.
        Item* item = new (std::nothrow) Item{lines[2], lines[3], FourCCFromCStr(lines[0].CStr()),
                                             FourCCFromCStr(lines[1].CStr())};
        if (item && !mItems.AppendOne(item))
            delete item;
    }
}

LFileTypeTable::~LFileTypeTable()
{
    for (u32 i = 0; i < mItems.Count(); ++i)
        delete mItems[i];
}

LStr LFileTypeTable::Extension(u32 i) const
{
    const Item* item = ItemAt(i);
    return item ? item->mExtension : LStr();
}

LStr LFileTypeTable::Name(u32 i) const
{
    const Item* item = ItemAt(i);
    return item ? item->mName : LStr();
}

u32 LFileTypeTable::Creator(u32 i) const
{
    const Item* item = ItemAt(i);
    return item ? item->mCreator : kUnknownCreator;
}

u32 LFileTypeTable::Type(u32 i) const
{
    const Item* item = ItemAt(i);
    return item ? item->mType : kUnknownType;
}

LFileTypeEntry LFileTypeTable::Entry(u32 i) const
{
    const Item* item = ItemAt(i);
    if (!item)
        return LFileTypeEntry(kUnknownType, kUnknownCreator, LStr(kUnknownExtension));
    // Type comes before creator here, the reverse of their order in Item; both are u32, so a swap
    // would compile.
    return LFileTypeEntry(item->mType, item->mCreator, item->mExtension);
}

i32 LFileTypeTable::FindExtension(const char* extension) const
{
    // List order decides: with "abc", "*", "txt", a search for "txt" returns 1, because "*"
    // matches first. A catch-all type therefore belongs at the end.
    for (u32 i = 0; i < mItems.Count(); ++i) {
        const char* own = mItems[i]->mExtension.CStr();
        if (StrEq(own, extension) || StrEq(own, "*"))
            return i32(i);
    }
    return -1;
}

i32 LFileTypeTable::FindForName(const char* name) const
{
    return FindExtension(FileExtLower(name).CStr());
}
