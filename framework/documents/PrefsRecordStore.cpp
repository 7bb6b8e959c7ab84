/*
 * Loading fills the holder's existing record in place and leaves holder and store name in the
 * binding; saving works from that binding, so loading must come first.
 */
#include "framework/documents/PrefsRecordStore.h"

#include "document/CRecordRoot.h"
#include "document/PrefBinding.h"
#include "foundation/LAppPrefs.h"

void LoadPrefsRecord(LPrefsRecordBinding& binding, CRecordRoot* holder, const LStr& storeName,
                     CRecordRoot** globalSlot)
{
    binding.mHolder = holder;
    binding.mStoreName = storeName;
    LAppPrefs store(storeName.CStr(), kPrefsReadOnly);
    if (holder && holder->Root())
        LoadRecordFromPrefs(store.Root(), holder->Root());
    // Published after the read, so users of the slot find the stored values already in the record.
    if (globalSlot)
        *globalSlot = holder;
    store.Close();
}

bool SavePrefsRecord(LPrefsRecordBinding& binding)
{
    if (!binding.mHolder || !binding.mHolder->Root())
        return false;
    bool stored = false;
    {
        LAppPrefs store(binding.mStoreName.CStr(), kPrefsWritable);
        SaveRecordToPrefs(store.Root(), binding.mHolder->Root());
        stored = store.Close();
    }
    binding.mStoreName = LStr();
    return stored;
}
