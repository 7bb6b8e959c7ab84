/*
 * Narrows the shared assignment list to the three part types with digital outputs and supplies its
 * cell; filling and events stay with the base class.
 */
#include "editor/CTXsDoAsnList.h"

#include "document/PartTypes.h"

CTXsDoAsnCell::CTXsDoAsnCell(LPane* list) : CTXsAsnCell(list)
{
    InitCell("TXSDOASNCELL", 2);
}

CTXsDoAsnList::CTXsDoAsnList(LPane* owner, const CTXsDocContext* context)
    : CTXsAsnList(owner, context)
{
    GetPrototypeCell();
    Rebuild();
}

bool CTXsDoAsnList::AcceptsPartType(u32 type) const
{
    return type == kPartTypeFNS0 || type == kPartTypeJKO0 || type == kPartTypeSWT0;
}

LListCell* CTXsDoAsnList::NewCell()
{
    return new CTXsDoAsnCell(this);
}
