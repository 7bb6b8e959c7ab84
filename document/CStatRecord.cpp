/*
 * Builds the STAT class once, with zero fields and no table.
 */
#include "document/CStatRecord.h"

#include "document/CRecordClass.h"

void RegisterStatRecordClass()
{
    static CRecordClass sStat(kFamilyYTVX, kKindSTAT, 0, nullptr);
}
