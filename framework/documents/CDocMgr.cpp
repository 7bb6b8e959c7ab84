/*
 * Commands and events arrive in HandleEvent, and each way of opening a file ends in OpenFile. That
 * looks for a document that already has the file, then gets a preference reference, asks the
 * factory for a document and puts it at the front of mDocs once it has read its file. CloseDoc
 * asks the factory before giving up the last document. The order of mDocs ties menu items to
 * documents, so UpdateDocMenu and the item handling must agree on it. The destructor rewrites the
 * open marks in the preferences.
 */
#include "framework/documents/CDocMgr.h"

#include "document/PrefValues.h"
#include "foundation/LStrArray.h"
#include "foundation/StrHelpers.h"
#include "foundation/VolumeUrl.h"
#include "framework/CExtCmd.h"
#include "framework/LEventNames.h"
#include "framework/LFileDialog.h"
#include "framework/LMenu.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LStdCmds.h"
#include "framework/documents/CDoc.h"
#include "framework/documents/DocList.h"
#include "platform/PlatformFileIdentity.h"

namespace {

// What tells one file from another: its identity when it exists, else its normalised URL.
struct FileKey {
    bool mExists = false;
    PlatformFileIdentity mIdentity;
    LStr mUrl;

    explicit FileKey(const LStr& path)
    {
        if (!MakeDirPath(path.CStr(), mUrl, false))
            mUrl = path;
        mExists = PlatformGetFileIdentity(VolumeUrlToPosixPath(mUrl.CStr()).CStr(), mIdentity);
    }

    bool SameFile(const FileKey& other) const
    {
        // Once either file exists only identities count, so an existing file never equals a
        // missing one even if their URLs match. Text decides only between two missing files.
        if (mExists || other.mExists)
            return mExists && other.mExists && mIdentity == other.mIdentity;
        return StrEq(mUrl.CStr(), other.mUrl.CStr());
    }
};

bool IsDocItem(const LMenuItem* item)
{
    return item && item->HasCommand(LStdCmd_Doc);
}

} // namespace

CDocMgr::CDocMgr(CRecord* prefs, const LRefArray& fileTypes, void* factoryContext,
                 CDocFactory factory)
    : mPrefs(prefs), mFileTypes(fileTypes), mFactoryContext(factoryContext), mFactory(factory)
{
}

CDocMgr::~CDocMgr()
{
    // mOpened is set by OpenFile. A run that never opened anything leaves the marks of the
    // previous quit alone, so the next launch can still reopen those documents.
    if (mOpened) {
        ClearAllDopn(mPrefs);
        for (u32 i = mDocs.Count(); i-- > 0;)
            SetDocRefOpen(mDocs[i]->DocRef(), true);
        mOpened = 0;
    }
    mActive = nullptr;
    while (mDocs.Count() > 0) {
        const u32 last = mDocs.Count() - 1;
        CDoc* doc = mDocs[last];
        mDocs.Remove(last, 1);
        delete doc;
    }
    // Trimming comes last: the documents hold unowned pointers to their references, and the marks
    // set above keep the references of open documents from being dropped.
    TrimDocList(mPrefs, kKeptDocRefs);
}

i32 CDocMgr::IndexOf(const CDoc* doc) const
{
    for (u32 i = 0; i < mDocs.Count(); ++i) {
        if (mDocs[i] == doc)
            return i32(i);
    }
    return -1;
}

i32 CDocMgr::Notify(u32 code, u32 count)
{
    if (!mFactory)
        return 0;
    CDocRequest request;
    request.mCode = code;
    request.mCount = count;
    return mFactory(mFactoryContext, request);
}

void CDocMgr::ReportOpenFailure(const LStr& path, const LStr& reason)
{
    if (!mFactory)
        return;
    CDocRequest request;
    request.mCode = CDocRequest::kOpenFailed;
    request.mPath = path;
    request.mReason = reason;
    mFactory(mFactoryContext, request);
}

CDoc* CDocMgr::FindOpenDoc(const LStr& path) const
{
    if (path.IsEmpty())
        return nullptr;
    const FileKey wanted(path);
    for (u32 i = 0; i < mDocs.Count(); ++i) {
        const LStr docPath = GetDocRefPathString(mDocs[i]->DocRef());
        if (docPath.IsEmpty())
            continue;
        // Equal text settles it without looking up the second file; FileKey catches other
        // spellings of the same file.
        if (StrEq(docPath.CStr(), path.CStr()) || FileKey(docPath).SameFile(wanted))
            return mDocs[i];
    }
    return nullptr;
}

void CDocMgr::OpenFile(const LStr& path)
{
    mOpened = 1;
    if (CDoc* open = FindOpenDoc(path)) {
        open->Show();
        return;
    }
    // An empty path matches no reference, so each new untitled document gets a fresh one.
    CRecord* ref = FindOrAddDocRef(mPrefs, path);
    CDocRequest request;
    request.mCode = CDocRequest::kMake;
    request.mDocRef = ref;
    if (mFactory)
        mFactory(mFactoryContext, request);
    CDoc* doc = request.mResult;
    if (!doc) {
        ReportOpenFailure(path, LStr());
        return;
    }
    SetDocRefOpen(ref, true);
    LStr reason;
    if (!doc->Open(path, reason)) {
        delete doc;
        // The reference stays in the list, but not as an open document.
        SetDocRefOpen(ref, false);
        ReportOpenFailure(path, reason);
        return;
    }
    if (!mDocs.InsertOne(0, doc)) {
        delete doc;
        SetDocRefOpen(ref, false);
        ReportOpenFailure(path, LStr());
    }
}

void CDocMgr::RunOpenPanel()
{
    LOpenFileDialog dialog;
    dialog.SetFileTypes(&mFileTypes);
    const LStr extension = mFileTypes.Count() > 0 ? mFileTypes.Extension(0) : LStr();
    const bool anyFile = extension.IsEmpty() || StrEq(extension.CStr(), "*");
    const LStr initial =
        CDoc::MakeDefaultFileName(LStr(), GetLastFolder(mPrefs), anyFile ? LStr() : extension);
    dialog.SetInitialPath(initial, true);
    if (!dialog.Run())
        return;
    const LStr path = dialog.GetPath();
    if (path.IsEmpty())
        return;
    OpenFile(path);
    // The full path of the file is stored, also when opening it failed.
    SetLastFolder(mPrefs, path);
}

void CDocMgr::CloseDoc(CDoc* doc, bool& taken)
{
    taken = false;
    if (doc == mActive)
        mActive = nullptr;
    const i32 index = IndexOf(doc);
    // Only a document in the list can be the last one. A non-zero answer keeps it open, and the
    // event then counts as taken so that it goes no further.
    if (index >= 0 && mDocs.Count() == 1) {
        CDocRequest request;
        request.mCode = CDocRequest::kLastClosing;
        request.mDocRef = doc->DocRef();
        request.mCount = 1;
        if (mFactory && mFactory(mFactoryContext, request) != 0) {
            taken = true;
            return;
        }
    }
    SetDocRefOpen(doc->DocRef(), false);
    if (index < 0)
        return;
    // Removal precedes the delete, and the notice comes after both, so the factory hears the new
    // count: closing one of three documents reports 2.
    mDocs.Remove(u32(index), 1);
    delete doc;
    Notify(CDocRequest::kChanged, mDocs.Count());
    taken = true;
}

bool CDocMgr::HandleEvent(const LEvent& event)
{
    if (event.Is(LMenuBar_Ready)) {
        if (auto* bar = static_cast<LMenuBar*>(event.mSender)) {
            bar->EnableCommand(LStdCmd_New);
            bar->EnableCommand(LStdCmd_Open);
        }
        return false;
    }
    if (event.Is(LMenuItem_Selected) && event.mSender) {
        auto* item = static_cast<LMenuItem*>(event.mSender);
        if (item->HasCommand(LStdCmd_New) || item->HasCommand(LStdCmd_Open)) {
            if (item->HasCommand(LStdCmd_New))
                OpenFile(LStr());
            else
                RunOpenPanel();
            // Sent whether or not anything was opened, so a cancelled panel also reports the
            // current count.
            Notify(CDocRequest::kChanged, mDocs.Count());
            return true;
        }
        if (item->HasCommand(LStdCmd_Doc)) {
            // The item's place in its unbroken run of document items is the document's index. With
            // such items at menu positions 5, 6 and 7, choosing 7 counts 6 and 5, so k is 2 and
            // mDocs[2] is shown.
            u32 k = 0;
            if (LMenu* menu = item->Menu()) {
                const i32 at = menu->IndexOfItem(item);
                for (i32 i = at - 1; i >= 0 && IsDocItem(menu->ItemAt(u32(i))); --i)
                    ++k;
            }
            if (k < mDocs.Count())
                mDocs[k]->Show();
            return true;
        }
        return false;
    }
    if (event.Is(CExtCmd_Open) && event.mSender) {
        auto* command = static_cast<CExtCmd*>(event.mSender);
        if (command->FileCount() > 0) {
            LStr file;
            for (u32 i = 0; command->GetFile(i, &file); ++i)
                OpenFile(file);
        } else {
            // The paths are collected first because opening can reorder the preference list. They
            // are opened backwards because OpenFile inserts at the front: for A, B, C it opens C,
            // B, A and mDocs ends as A, B, C.
            LStrArray paths;
            CollectOpenDocPaths(mPrefs, paths);
            for (u32 i = paths.Count(); i-- > 0;)
                OpenFile(paths.At(i));
            // Covers both an empty list and a list whose files all failed to open.
            if (mDocs.Count() == 0)
                OpenFile(LStr());
        }
        Notify(CDocRequest::kChanged, mDocs.Count());
        return true;
    }
    if (event.Is(CDoc_Active) && event.mSender) {
        auto* doc = static_cast<CDoc*>(event.mSender);
        mActive = doc;
        // An untitled document has an empty path, which is never found, so its reference stays
        // where it is.
        MoveDocRefToFront(mPrefs, GetDocRefPathString(doc->DocRef()));
        return true;
    }
    if (event.Is(CDoc_Close) && event.mSender) {
        bool taken = false;
        CloseDoc(static_cast<CDoc*>(event.mSender), taken);
        return taken;
    }
    return false;
}

void CDocMgr::UpdateDocMenu(LMenu* menu, u32 firstIndex)
{
    if (!menu)
        return;
    const u32 n = mDocs.Count();
    bool same = true;
    u32 found = 0;
    for (LMenuItem* item = menu->FirstItem(); item; item = LMenu::NextItem(item)) {
        if (!IsDocItem(item))
            continue;
        // The bound is tested first, so a surplus item never reads past mDocs; a shortage of items
        // is caught by the count below.
        if (found >= n || !StrEq(item->Text().CStr(), mDocs[found]->GetDisplayName().CStr()))
            same = false;
        ++found;
    }
    if (!same || found != n) {
        for (LMenuItem* item = menu->FirstItem(); item;) {
            LMenuItem* next = LMenu::NextItem(item);
            if (IsDocItem(item))
                menu->RemoveItem(item);
            item = next;
        }
        for (u32 i = 0; i < n; ++i) {
            auto* item = new LMenuItem(menu);
            const LStr name = mDocs[i]->GetDisplayName();
            item->SetText(name);
            item->SetDefaultText(name);
            item->SetCommand(LStdCmd_Doc);
            menu->InsertItem(item, firstIndex + i);
        }
    }
    // Every item's mark is set both ways: a reset keeps marks, so an item left marked would
    // go on showing a document that is no longer the active one.
    u32 i = 0;
    for (LMenuItem* item = menu->FirstItem(); item; item = LMenu::NextItem(item)) {
        if (!IsDocItem(item))
            continue;
        const bool present = i < n;
        item->SetEnabled(present);
        item->SetMarked(present && mActive && mDocs[i] == mActive);
        ++i;
    }
}

bool CDocMgr::CanCloseAll()
{
    // The loop only asks and takes nothing out of the list, so documents that agreed before a
    // refusal are not closed here.
    for (u32 i = 0; i < mDocs.Count(); ++i) {
        if (!mDocs[i]->CanClose())
            return false;
    }
    return true;
}
