#pragma once

// The document manager, a member of the application object: it makes documents through a
// factory callback, keeps the list of open documents (the most recently opened first), runs
// the New, Open and window-list commands, opens the documents the application delegate
// forwards ("CExtCmd_Open"), reopens at launch the documents that were open at the last quit,
// and keeps the preferences' list of known documents in order (framework/documents/DocList.h).
//
// A file is open at most once: a file that an open document already has, under any spelling
// of its name (a symbolic link, "..", a relative path), is shown instead of opened again. A
// file that cannot be opened leaves no document; the factory hears of it (kOpenFailed) so
// that the application can tell the user which file and why.
//
// The application passes its events to HandleEvent and consumes those taken; it calls
// UpdateDocMenu on every menu refresh with its Window menu. Main thread only.

#include "document/Forward.h"
#include "foundation/LArray.h"
#include "foundation/LFileTypeTable.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/LEvent.h"

class CDoc;
class LMenu;
class LRefArray;

// What the manager asks of its factory.
struct CDocRequest {
    enum Code : u32 {
        kMake = 0,        // make a document for mDocRef into mResult (owned by the manager)
        kChanged = 1,     // the set of open documents changed; mCount of them are open now
        kLastClosing = 2, // the last open document is closing (mCount 1); non-zero keeps it
        kOpenFailed = 3,  // the file mPath could not be opened; mReason says why, or is empty
    };

    u32 mCode = kMake;
    CRecord* mDocRef = nullptr; // not owned
    CDoc* mResult = nullptr;    // transfers ownership (kMake)
    u32 mCount = 0;
    LStr mPath;
    LStr mReason;
};

using CDocFactory = i32 (*)(void* context, CDocRequest& request);

class CDocMgr {
public:
    // The most references that stay in the list at quit besides those of open documents.
    static constexpr u32 kKeptDocRefs = 20;

    // prefs: the 'PREF' record (not owned; outlives the manager); fileTypes: the strings of the
    // Open panel's file type list.
    CDocMgr(CRecord* prefs, const LRefArray& fileTypes, void* factoryContext,
            CDocFactory factory);
    // Marks exactly the documents still open as open at quit, deletes them (from the back of
    // the list) and trims the document list.
    ~CDocMgr();
    CDocMgr(const CDocMgr&) = delete;
    CDocMgr& operator=(const CDocMgr&) = delete;

    // Opens the file at the volume URL (empty: a new untitled document), or shows the document
    // that has it already.
    void OpenFile(const LStr& path);
    // The Open panel in the last folder; a confirmed file is opened and becomes the last one.
    void RunOpenPanel();
    // True when it took the event ("LMenuBar_Ready" is never taken, so that others see it).
    bool HandleEvent(const LEvent& event);
    // Makes the items of menu that carry "LStdCmd_Doc" one per open document in list order
    // (rebuilt from firstIndex only when their number or texts differ), enables them, and
    // marks exactly the active document's item.
    void UpdateDocMenu(LMenu* menu, u32 firstIndex);
    // Asks every open document, front first, whether it may close; false at the first refusal.
    bool CanCloseAll();

    u32 DocCount() const { return mDocs.Count(); }
    CDoc* DocAt(u32 index) const { return index < mDocs.Count() ? mDocs[index] : nullptr; }
    // The document whose frame was activated last; null after it closes.
    CDoc* Active() const { return mActive; }
    // The open document that has the file at the volume URL, under any spelling; null.
    CDoc* FindOpenDoc(const LStr& path) const;
    const LFileTypeTable& FileTypes() const { return mFileTypes; }

private:
    i32 IndexOf(const CDoc* doc) const;
    i32 Notify(u32 code, u32 count);
    void ReportOpenFailure(const LStr& path, const LStr& reason);
    void CloseDoc(CDoc* doc, bool& taken);

    CRecord* mPrefs; // not owned
    LFileTypeTable mFileTypes;
    LArrayOf<CDoc*> mDocs; // each owned
    u8 mOpened = 0;
    void* mFactoryContext;
    CDocFactory mFactory;
    CDoc* mActive = nullptr; // one of mDocs, or null
};
