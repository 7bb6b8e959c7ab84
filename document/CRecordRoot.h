#pragma once

// The holder of one record tree: owns the root, counts changes, carries the modified flag and
// passes every change notice to its listeners in registration order. The set document, the
// application object (preferences), the device preferences dialog and the simulator engine
// derive from it.
//
// Main thread only.

#include "document/CRecordChange.h"
#include "document/Forward.h"
#include "foundation/LListenerList.h"
#include "foundation/LTypes.h"

// A listener of a holder: called with the notice, valid during the call only.
using CRecordListener = void (*)(void* context, CRecordChange* change);

class CRecordRoot {
public:
    // Takes root (detached, or null) over and binds it to this holder.
    explicit CRecordRoot(CRecord* root);
    CRecordRoot(const CRecordRoot&) = delete;
    CRecordRoot& operator=(const CRecordRoot&) = delete;

    // Calls every listener in registration order; listeners may add or remove themselves
    // (and others) during the walk.
    virtual void Notify(CRecordChange* change);
    // Sends kTreeDetached over the whole tree (no undo context), deletes the root, then frees
    // the listener list.
    virtual ~CRecordRoot();
    // The class for a sub-record or list item that a reader must create: the field's declared
    // class when parent's field is a sub-record or list without the any-class flag, else the
    // class registered under (family, kind). parent may be null.
    virtual const CRecordClass* ClassFor(u32 family, u32 kind, const CRecord* parent,
                                         u8 field) const;

    CRecord* Root() const { return mRoot; }

    // The listeners, each made with LListener::Make(context, CRecordListener).
    LListenerList& Listeners() { return mListeners; }
    bool AddListener(void* context, CRecordListener callback)
    {
        return mListeners.Add(LListener::Make(context, callback));
    }
    void RemoveListener(void* context, CRecordListener callback)
    {
        mListeners.Remove(LListener::Make(context, callback));
    }

    bool IsModified() const { return mModified != 0; }
    // The owner clears the flag, for instance after loading or saving a document.
    void SetModified(bool modified) { mModified = modified ? 1 : 0; }
    u32 ChangeCount() const { return mChangeCount; }
    // The change rule's mark: modified, and one more change.
    void MarkModified()
    {
        mModified = 1;
        ++mChangeCount;
    }

private:
    CRecord* mRoot; // owned; may be null
    LListenerList mListeners;
    u8 mModified = 0;
    u32 mChangeCount = 0;
};
