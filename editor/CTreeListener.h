#pragma once

// Listening on the holder of one record's tree: Start finds the holder of the record's tree
// (none for a detached record) and registers the callback there; Stop, a new Start and the
// destructor take it away again. For windows and frames that follow one record of a
// document through its change notices. Main thread only.

#include "document/CRecord.h"
#include "document/CRecordRoot.h"

class CTreeListener {
public:
    // context and callback as CRecordRoot::AddListener takes them; context not owned.
    CTreeListener(void* context, CRecordListener callback) : mContext(context), mCallback(callback) {}
    CTreeListener(const CTreeListener&) = delete;
    CTreeListener& operator=(const CTreeListener&) = delete;
    ~CTreeListener() { Stop(); }

    void Start(const CRecord* record)
    {
        Stop();
        mRoot = GetRecordRoot(record);
        if (mRoot)
            mRoot->AddListener(mContext, mCallback);
    }
    void Stop()
    {
        if (mRoot)
            mRoot->RemoveListener(mContext, mCallback);
        mRoot = nullptr;
    }

private:
    void* mContext;             // not owned
    CRecordListener mCallback;
    CRecordRoot* mRoot = nullptr;  // not owned; where the callback is registered
};
