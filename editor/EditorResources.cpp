/*
 * Loads string lists by resource name, as type 'TLYO' for layouts and 'CST#' for strings, through
 * the same LoadStrList call.
 */
#include "editor/EditorResources.h"

#include "foundation/LTypes.h"
#include "framework/LResSource.h"

LRefOf<LStrListHolder> LoadLayoutRes(const char* id)
{
    LRefOf<LStrListHolder> list;
    LoadStrList(list, FourCC("TLYO"), LResId(id));
    return list;
}

LRefOf<LStrListHolder> LoadStringsRes(const char* id)
{
    LRefOf<LStrListHolder> list;
    LoadStrList(list, FourCC("CST#"), LResId(id));
    return list;
}
