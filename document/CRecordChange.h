#pragma once

// The change notice of the record model: passed by pointer to the class hook and then to the
// holder's listeners, valid only during that call. Notices are delivered synchronously inside
// the editing call, after the holder has been marked.
//
// kind            record             field            item                 list index
// kFieldChanged   the changed record the field        array item, -1 for   record's list index
//                                                     a whole array, else 0
// kItemInserted   the parent         list/array field new item's index     record's list index
// kItemRemoved    the parent         the field        former index         record's list index
// kItemMoved      the parent         the list field   source index         destination index
// kTreeAttached   each inserted rec. kNoField         -1                   its own list index
// kTreeDetached   each removed rec.  kNoField         -1                   its own list index
// kWillInsert     the new item       kNoField         insertion index      -1
// kWillRemove     the item           kNoField         its index            -1
//
// The list index of a root or a sub-record is 0. A kWillInsert listener may change mItem; the
// insertion then takes place there (clamped to the list's count). kWillInsert and kWillRemove
// ask the parent's class hook, every other kind the class of mRecord.

#include "document/Forward.h"
#include "foundation/LTypes.h"

class LHandler;

constexpr u32 kNoIndex = 0xFFFFFFFFu; // -1 in mItem and mListIndex

struct CRecordChange {
    enum Kind : u32 {
        kFieldChanged = 0,
        kItemInserted = 1,
        kItemRemoved = 2,
        kItemMoved = 3,
        kTreeAttached = 4,
        kTreeDetached = 5,
        kWillInsert = 6,
        kWillRemove = 7,
    };

    LHandler* mContext; // undo context of the edit; null when not undoable; not owned
    CRecord* mRecord;   // not owned
    u32 mKind;          // Kind
    u8 mField;          // kNoField when none
    u32 mItem;          // kNoIndex when none
    u32 mListIndex;     // kNoIndex when none; the destination for kItemMoved
};
