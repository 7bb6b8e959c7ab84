#pragma once

// Record classes: the layout of one kind of record, registered under a (family, kind) pair of
// four-character codes. Class objects are static and live for the whole process; constructing
// one puts it at the front of the process-wide class list, destroying it takes it out.
// Registration and look-up run on the main thread (start-up registers before any record
// exists).

#include "document/CRecordField.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"

#include <cstddef>

// Class hook. Op kHookConstructed gets a freshly constructed or just reset CRecord (non-zero
// refuses construction); op kHookChange gets a CRecordChange before the holder's listeners
// (non-zero keeps it from them).
using CRecordHook = i32 (*)(i32 op, void* arg);

enum : i32 {
    kHookConstructed = 0,
    kHookChange = 1,
};

class CRecordClass : public SSLink {
public:
    // fields: a static table of fieldCount descriptors (not owned). Unnamed fields come after
    // every named one. A null hook behaves as one that returns 0.
    CRecordClass(u32 family, u32 kind, u32 fieldCount, const CRecordField* fields,
                 CRecordHook hook = nullptr);
    ~CRecordClass() override;
    CRecordClass(const CRecordClass&) = delete;
    CRecordClass& operator=(const CRecordClass&) = delete;

    u32 Family() const { return mFamily; }
    u32 Kind() const { return mKind; }
    u32 FieldCount() const { return mFieldCount; }
    const CRecordField& Field(u32 index) const { return mFields[index]; }
    CRecordHook Hook() const { return mHook; }

    i32 CallHook(i32 op, void* arg) const { return mHook ? mHook(op, arg) : 0; }

private:
    u32 mFamily;
    u32 mKind;
    u32 mFieldCount;
    const CRecordField* mFields; // not owned; static
    CRecordHook mHook;           // may be null
};

// The registered class, searched from the most recently registered; null when none.
const CRecordClass* FindRecordClass(u32 family, u32 kind);

// Whether some registered class has the family: the tag of a record chunk.
bool IsRecordFamily(u32 family);

// Index of the field with that code, -1 when absent (or code is 0). The search stops at the
// first unnamed field.
i32 FindFieldIndex(const CRecordClass* cls, u32 code);
