/*
 * Keeps the process-wide registry of record classes as an intrusive list, which links the class
 * objects themselves and owns none of them. Look-ups walk it from the front, so of two classes
 * with the same family and kind the one constructed later is found until it is destroyed.
 */
#include "document/CRecordClass.h"

namespace {

// Made on first use, so that classes constructed by any static initialiser find it; it is
// destroyed after every class registered through it.
SSListOf<CRecordClass>& ClassList()
{
    static SSListOf<CRecordClass> list;
    return list;
}

} // namespace

CRecordClass::CRecordClass(u32 family, u32 kind, u32 fieldCount, const CRecordField* fields,
                           CRecordHook hook)
    : mFamily(family), mKind(kind), mFieldCount(fieldCount), mFields(fields), mHook(hook)
{
    ClassList().PushFront(this);
}

CRecordClass::~CRecordClass()
{
    ClassList().Remove(this);
}

const CRecordClass* FindRecordClass(u32 family, u32 kind)
{
    SSListOf<CRecordClass>& list = ClassList();
    for (CRecordClass* cls = list.Front(); cls; cls = SSListOf<CRecordClass>::Next(cls)) {
        if (cls->Family() == family && cls->Kind() == kind)
            return cls;
    }
    return nullptr;
}

bool IsRecordFamily(u32 family)
{
    SSListOf<CRecordClass>& list = ClassList();
    for (CRecordClass* cls = list.Front(); cls; cls = SSListOf<CRecordClass>::Next(cls)) {
        if (cls->Family() == family)
            return true;
    }
    return false;
}

i32 FindFieldIndex(const CRecordClass* cls, u32 code)
{
    if (!cls || code == 0)
        return -1;
    for (u32 i = 0; i < cls->FieldCount(); ++i) {
        u32 fieldCode = cls->Field(i).mCode;
        // Unnamed fields must stay at the end of the table: with codes A, B, 0, C a search for C
        // stops at the third entry and gives -1.
        if (fieldCode == 0)
            break;
        if (fieldCode == code)
            return i32(i);
    }
    return -1;
}
