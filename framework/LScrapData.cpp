/*
 * Keeps scrap items as owned copies and carries their bytes to and from the platform's MIME
 * formats. ScrapMimeType is the one place where a type becomes a MIME string: WriteScrapItems uses
 * it to offer items and CScrapAcs_Cca to look them up, so a change to it affects both directions.
 * Items are offered in the order AddItem appended them.
 */
#include "framework/LScrapData.h"

#include "foundation/FourCCText.h"
#include "foundation/LStrBuilder.h"
#include "platform/PlatformClipboard.h"

#include <cstring>
#include <new>
#include <string>

// The code counts only when the name is null or empty; two types with the same name and different
// codes share one MIME type.
LStr ScrapMimeType(const char* name, u32 code)
{
    LStrBuilder mime;
    if (name && *name) {
        mime.AppendCStr("application/x-");
        mime.AppendCStr(name);
    } else {
        mime.AppendCStr("application/x-tavrixset-");
        mime.AppendCStr(FourCCToString(code).CStr());
    }
    return LStr(mime.CStr());
}

LScrapData::~LScrapData()
{
    mItems.DeleteAll();
}

bool LScrapData::AddItem(const LScrapType& type, const void* bytes, u32 size, u32 flags)
{
    auto* item = new (std::nothrow) LScrapItem(type, flags);
    if (!item)
        return false;
    // The item joins the list only once its copy has succeeded, so a failure leaves the list as it
    // was.
    if (!item->mBytes.Assign(bytes, size)) {
        delete item;
        return false;
    }
    mItems.PushBack(item);
    return true;
}

bool WriteScrapItems(const LScrapData& data, PlatformMimeData& out)
{
    bool allFlagged = true;
    for (LScrapItem* item = data.FirstItem(); item; item = LScrapData::NextItem(item)) {
        const LStr mime = ScrapMimeType(item->mTypeName.CStr(), item->mTypeCode);
        out.AddFormat(mime.CStr(), item->Bytes(), item->Size());
        if (!(item->mFlags & 1))
            allFlagged = false;
    }
    return allFlagged;
}

bool CScrapAcs_Cca::HasType(const LScrapType& type)
{
    return mSource && mSource->HasFormat(ScrapMimeType(type).CStr());
}

bool CScrapAcs_Cca::ReadType(const LScrapType& type, LByteBuf& out)
{
    if (!mSource)
        return false;
    std::string bytes;
    if (!mSource->ReadFormat(ScrapMimeType(type).CStr(), bytes) || bytes.empty())
        return false;
    // LByteBuf sizes are 32 bits; without this test the cast below would cut the length while
    // memcpy still copied all the bytes.
    if (bytes.size() > 0xFFFFFFFFu)
        return false;
    if (!out.Resize(u32(bytes.size()), false))
        return false;
    std::memcpy(out.Data(), bytes.data(), bytes.size());
    return true;
}
