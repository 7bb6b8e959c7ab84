#pragma once

// The document types the program opens and saves, read from a file type list: one string per
// type, four lines each (CR, LF, CR LF or LF CR between them):
//
//     creator code      up to four characters, padded with spaces ("ab" is 'ab  ')
//     file type code    the same
//     extension         without the dot; "*" means any file
//     display name      the text of the type pop-up
//
// The lists are string-list resources ("TVXFFLT" for opening, "TVXFFMT" for Save As); their
// owner hands the strings over in list order. Extensions compare byte for byte; a caller that
// starts from a file name compares its lower-case extension (FindForName).
// Not locked; owners serialise access.

#include "foundation/LArray.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LRefArray;

// One chosen document type, as the file dialogs pass it around.
struct LFileTypeEntry {
    static constexpr u8 kFromTable = 0;  // a type taken from a table
    static constexpr u8 kDefault = 1;    // names no particular type

    // The default entry: no particular type, empty extension.
    LFileTypeEntry() = default;
    LFileTypeEntry(u32 type, u32 creator, const LStr& extension)
        : mKind(kFromTable), mExtension(extension), mType(type), mCreator(creator)
    {
    }

    u8 mKind = kDefault;
    LStr mExtension;
    u32 mType = 0;
    u32 mCreator = 0;
};

class LFileTypeTable {
public:
    // What the lookups give for an index out of range.
    static constexpr u32 kUnknownCreator = FourCC("????");
    static constexpr u32 kUnknownType = FourCC("TEXT");
    static constexpr const char* kUnknownExtension = "txt";

    // One type per string of the list, in list order. A string with fewer than four lines is
    // skipped; lines after the fourth are ignored; a type that cannot be stored is dropped.
    explicit LFileTypeTable(const LRefArray& strings);
    ~LFileTypeTable();
    LFileTypeTable(const LFileTypeTable&) = delete;
    LFileTypeTable& operator=(const LFileTypeTable&) = delete;

    u32 Count() const { return mItems.Count(); }

    // Entry i's fields; out of range "", "", '????' and 'TEXT'.
    LStr Extension(u32 i) const;
    LStr Name(u32 i) const;
    u32 Creator(u32 i) const;
    u32 Type(u32 i) const;
    // Entry i as a chosen type (kind kFromTable); out of range "txt", 'TEXT', '????'.
    LFileTypeEntry Entry(u32 i) const;

    // The first entry whose extension equals extension (byte for byte, so case counts) or is
    // "*"; -1 when none does.
    i32 FindExtension(const char* extension) const;
    // FindExtension of the lower-case extension of the name's last component (FileExtLower);
    // a name without an extension looks for "".
    i32 FindForName(const char* name) const;

private:
    struct Item {
        LStr mExtension;
        LStr mName;
        u32 mCreator;
        u32 mType;
    };

    const Item* ItemAt(u32 i) const { return i < mItems.Count() ? mItems[i] : nullptr; }

    LArrayOf<Item*> mItems;  // each owned
};
