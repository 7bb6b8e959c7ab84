/*
 * Binds a record tree to its holder for as long as the holder lives, hands change notices on to
 * the listeners, and settles which class a reader creates at a given place.
 */
#include "document/CRecordRoot.h"

#include "document/CRecord.h"

CRecordRoot::CRecordRoot(CRecord* root) : mRoot(root)
{
    if (root) {
        root->mParent = nullptr;
        root->mListIndex = -1;
        root->mHolder = this;
    }
}

CRecordRoot::~CRecordRoot()
{
    if (mRoot) {
        NotifyDetachedTree(mRoot, nullptr, this, 0);
        // Cleared before the delete, so that the root no longer points at this dying holder while
        // it is taken apart.
        mRoot->mHolder = nullptr;
        DeleteRecord(mRoot);
        mRoot = nullptr;
    }
}

void CRecordRoot::Notify(CRecordChange* change)
{
    LListenerIter iter(&mListeners);
    LListener entry;
    while (iter.Next(&entry))
        entry.As<CRecordListener>()(entry.mContext, change);
}

const CRecordClass* CRecordRoot::ClassFor(u32 family, u32 kind, const CRecord* parent,
                                          u8 field) const
{
    if (parent && parent->mClass && field < parent->mClass->FieldCount()) {
        const CRecordField& f = parent->mClass->Field(field);
        if ((f.mKind == kFieldRecord || f.mKind == kFieldList) && !f.IsAnyClass())
            return FindRecordClass(f.mClassFamily, f.mClassKind);
    }
    return FindRecordClass(family, kind);
}
