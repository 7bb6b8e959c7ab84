#pragma once

// Typed data for the clipboard and for drags: a counted list of items, each the bytes of one
// scrap type.
//
// A scrap type is a type name and a four-character code. On the desktop each type is a MIME
// type private to the application: "application/x-" and the type name, or, for a type
// without a name, "application/x-tavrixset-" and the code's text. Record types are named by
// kScrapTypeNamePrefix and the record's name ("org.tavrixset.scraptype.TXsSwGrp").
//
// CScrapAcs_Cca reads types from one source: the clipboard for a paste, the data of a drop
// for a drop. Main thread only.

#include "foundation/LByteBuf.h"
#include "foundation/LRefObj.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"

class LTextSink;
class PlatformMimeData;
class PlatformMimeSource;

constexpr char kScrapTypeNamePrefix[] = "org.tavrixset.scraptype.";

struct LScrapType {
    LStr mName;     // may be empty
    u32 mCode = 0;
};

// The MIME type of a scrap type.
LStr ScrapMimeType(const char* name, u32 code);
inline LStr ScrapMimeType(const LScrapType& type)
{
    return ScrapMimeType(type.mName.CStr(), type.mCode);
}

class LScrapItem : public SSLink {
public:
    LScrapItem(const LScrapType& type, u32 flags)
        : mTypeName(type.mName), mTypeCode(type.mCode), mFlags(flags)
    {
    }

    const u8* Bytes() const { return mBytes.Data(); }
    u32 Size() const { return mBytes.Size(); }

    LStr mTypeName;
    u32 mTypeCode;
    LByteBuf mBytes;  // an owned copy, exactly as long as the bytes
    u32 mFlags;       // bit 0 is reported back by WriteScrapItems
};

// Made with count 1 by its maker; the last Release deletes it and its items.
class LScrapData final : public LRefObj {
public:
    LScrapData() = default;
    ~LScrapData() override;

    // Appends an item with a copy of the bytes; false when out of memory.
    bool AddItem(const LScrapType& type, const void* bytes, u32 size, u32 flags = 0);

    LScrapItem* FirstItem() const { return mItems.Front(); }
    static LScrapItem* NextItem(const LScrapItem* item) { return SSListOf<LScrapItem>::Next(item); }

private:
    SSListOf<LScrapItem> mItems;  // owned
};

// Adds every item to out under its MIME type. True when every item has flag bit 0 set (also
// for no items).
bool WriteScrapItems(const LScrapData& data, PlatformMimeData& out);

// Reads scrap types from one source.
class CScrapAcs_Cca {
public:
    CScrapAcs_Cca() = default;
    virtual ~CScrapAcs_Cca() = default;

    // False without a source.
    virtual bool HasType(const LScrapType& type);
    // The type's bytes into out, resized to their length (its old contents not kept); false
    // without a source, when the type is not there or has no bytes, or when out cannot hold
    // them.
    virtual bool ReadType(const LScrapType& type, LByteBuf& out);

    // The source (not owned; null: none).
    void SetSource(PlatformMimeSource* source) { mSource = source; }
    PlatformMimeSource* Source() const { return mSource; }

private:
    PlatformMimeSource* mSource = nullptr;
};
