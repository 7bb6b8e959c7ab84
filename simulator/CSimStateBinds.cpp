/*
 * Keeps a flat list of callbacks and moves module values to and from a program's parameters by
 * sending get and set messages through them.
 */
#include "simulator/CSimStateBinds.h"

#include "document/Programs.h"

void CSimStateBinds::Add(CDspModule* module, CSimBindFn fn, u32 partId, u32 graphIndex)
{
    Remove(module, fn);
    mEntries.AppendOne(Entry{module, fn, partId, graphIndex});
}

void CSimStateBinds::Remove(CDspModule* module, CSimBindFn fn)
{
    // Walking backwards means that removing entry i shifts only entries already checked, so none
    // is skipped.
    for (u32 i = mEntries.Count(); i-- > 0;) {
        if (mEntries[i].mModule == module && mEntries[i].mFn == fn)
            mEntries.Remove(i, 1);
    }
}

void CSimStateBinds::Collect(CRecord* program, u32 argument)
{
    // By index, re-reading the count: a callback may change the entries.
    for (u32 i = 0; i < mEntries.Count(); i++) {
        // The copy keeps the part id usable after the callback, which may have moved or removed
        // the entry.
        const Entry e = mEntries[i];
        if (e.mGraphIndex != 0)
            continue;
        CSimBindMsg msg;
        msg.mOperation = CSimBindMsg::kGet;
        msg.mArgument = argument;
        msg.mValue = 0;
        e.mFn(e.mModule, msg);
        SetProgParam(program, e.mPartId, msg.mValue);
    }
}

void CSimStateBinds::Apply(const CRecord* program)
{
    for (u32 i = 0; i < mEntries.Count(); i++) {
        const Entry e = mEntries[i];
        u32 value = 0;
        // Zeroed again so that the result does not depend on what a failed lookup leaves in value.
        if (!program || !GetProgParam(program, e.mPartId, &value))
            value = 0;
        CSimBindMsg msg;
        msg.mOperation = CSimBindMsg::kSet;
        msg.mArgument = 0;
        msg.mValue = value;
        e.mFn(e.mModule, msg);
    }
}
