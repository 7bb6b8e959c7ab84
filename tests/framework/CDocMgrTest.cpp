// The document manager with a factory of recording documents: which files are opened and in
// which order at launch, a file already open under another spelling of its name, a failing
// open, closing the last document, the state kept at quit, the trimming of the document list
// and the window list's items and marks.

#include "document/CPrefRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/PrefValues.h"
#include "document/RecordClasses.h"
#include "foundation/LRefArray.h"
#include "foundation/VolumeUrl.h"
#include "framework/CExtCmd.h"
#include "framework/LEventNames.h"
#include "framework/LFrame.h"
#include "framework/LMenu.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LStdCmds.h"
#include "framework/documents/CDoc.h"
#include "framework/documents/CDocMgr.h"
#include "framework/documents/DocList.h"
#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Declared ahead because the two types need each other: RecDoc holds a Journal reference and
// Journal::Factory makes RecDocs. The bodies of RecDoc's methods use the journal's fields, so they
// come after its definition.
struct Journal;

// A document that records what is done to it.
class RecDoc : public CDoc {
public:
    RecDoc(Journal& journal, CRecord* ref);
    ~RecDoc() override;

    bool Open(const LStr& path, LStr& reason) override;
    bool CanClose() override;
    void Show() override;

    Journal& mJournal;
    // Kept in the document, not in the journal, so that a test can tell which of several documents
    // was shown.
    int mShown = 0;
};

// The shared record of the factory and the documents it makes. mCodes and mCounts grow together,
// so the same index in both belongs to one request, and back() of each describes the latest one.
struct Journal {
    std::vector<std::string> mOpened;      // paths in the order Open saw them
    std::vector<std::string> mFailPaths;   // Open fails for these
    std::vector<u32> mCodes;               // factory codes in order
    std::vector<u32> mCounts;              // their counts
    std::vector<std::string> mFailures;    // kOpenFailed: "path|reason"
    // With 0 the close goes ahead; the close test sets 1 to keep the last document open.
    i32 mKeepLast = 0;                     // the answer to kLastClosing
    bool mRefuseClose = false;
    int mLive = 0;                         // documents alive

    // The context must be the Journal given to the manager's constructor, as the cast is
    // unchecked. The request is recorded before the switch, so codes without a case of their own
    // are in the journal too.
    static i32 Factory(void* context, CDocRequest& request)
    {
        auto* journal = static_cast<Journal*>(context);
        journal->mCodes.push_back(request.mCode);
        journal->mCounts.push_back(request.mCount);
        switch (request.mCode) {
        case CDocRequest::kMake:
            request.mResult = new RecDoc(*journal, request.mDocRef);
            return 0;
        case CDocRequest::kLastClosing:
            return journal->mKeepLast;
        case CDocRequest::kOpenFailed:
            // Path and reason are joined to one string, so that a single comparison checks that
            // they belong to the same failure.
            journal->mFailures.push_back(std::string(request.mPath.CStr()) + "|" +
                                         request.mReason.CStr());
            return 0;
        default:
            return 0;
        }
    }
};

// The count goes up here and down in the destructor, so mLive shows whether the manager really
// deleted a document and did not merely drop it from its list.
RecDoc::RecDoc(Journal& journal, CRecord* ref) : CDoc(nullptr, ref), mJournal(journal)
{
    ++mJournal.mLive;
}

RecDoc::~RecDoc()
{
    --mJournal.mLive;
}

bool RecDoc::Open(const LStr& path, LStr& reason)
{
    // Recorded before the failure check, so mOpened lists attempts, failed ones included. The
    // match with mFailPaths is by exact text, and the reason set below comes back through the
    // kOpenFailed request.
    mJournal.mOpened.push_back(path.CStr());
    for (const std::string& fail : mJournal.mFailPaths) {
        if (fail == path.CStr()) {
            reason = LStr("the file is damaged");
            return false;
        }
    }
    return true;
}

bool RecDoc::CanClose()
{
    // One flag for the whole journal: once it is set, every RecDoc refuses to close.
    return !mJournal.mRefuseClose;
}

void RecDoc::Show()
{
    ++mShown;
}

// A scratch folder with names relative to it.
class TempTree {
public:
    // mRoot is computed from mScratch, so mScratch must stay declared before it; members are
    // initialised in the order of declaration, not of this list.
    TempTree() : mRoot(std::filesystem::path(mScratch.File("x")).parent_path()) {}

    std::string File(const std::string& name) const
    {
        const std::filesystem::path path = mRoot / name;
        // Makes the folders in between, so File("sub/other.txs") also creates "sub", which the
        // spelling "sub/../a.txs" needs in order to resolve.
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk when its path is returned.
        std::ofstream(path) << "x";
        return path.string();
    }
    std::string Path(const std::string& name) const { return (mRoot / name).string(); }

    ScratchDir mScratch;
    std::filesystem::path mRoot;
};

LStr Url(const std::string& posix)
{
    return PosixPathToVolumeUrl(posix.c_str());
}

// Holds what a manager needs, with the preferences record, the types and the journal as members.
// The destructor deletes the manager in its body, before the members go, because the manager's end
// still writes open marks to the preferences and destroys documents that count themselves in the
// journal.
class CDocMgrTest : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDocumentRecordClasses(); }

    CDocMgrTest() : mHolder(NewPrefRecord()) {}
    ~CDocMgrTest() override { delete mMgr; }

    CRecord* Prefs() { return mHolder.Root(); }

    // Makes the manager at the first call, so a test can fill the document list beforehand with
    // AddRef. After a test deletes the manager it must null mMgr, and a further call would then
    // build a new one.
    CDocMgr& Mgr()
    {
        if (!mMgr)
            mMgr = new CDocMgr(Prefs(), mTypes, &mJournal, &Journal::Factory);
        return *mMgr;
    }

    // Appends a reference, also one whose path is listed already.
    void AddRef(const char* path, bool open)
    {
        CRecord* ref = NewRecord(FindRecordClass(kFamilyYTXS, kKindPRDC));
        SetDocRefPath(ref, LStr(path));
        SetDocRefOpen(ref, open);
        // Inserting at the current count appends. No existing path is looked up, which is how a
        // test gets duplicates into the list.
        InsertListRecord(Prefs(), nullptr, kPrefDocuments, DocRefCount(Prefs()), ref);
    }

    // The paths of the stored list, open or not; DocPaths gives those of the live documents. The
    // orders differ: opening a and then b leaves the list as a, b but the documents as b, a.
    std::vector<std::string> ListPaths()
    {
        std::vector<std::string> paths;
        for (u32 i = 0; i < DocRefCount(Prefs()); ++i)
            paths.push_back(GetDocRefPathString(DocRefAt(Prefs(), i)).CStr());
        return paths;
    }

    std::vector<std::string> DocPaths()
    {
        std::vector<std::string> paths;
        for (u32 i = 0; i < Mgr().DocCount(); ++i)
            paths.push_back(GetDocRefPathString(Mgr().DocAt(i)->DocRef()).CStr());
        return paths;
    }

    void Launch(const std::vector<std::string>& files = {})
    {
        // The command lives on the stack and the event carries only its address, so it has to be
        // handled before this method returns. Without files it stands for a plain launch.
        CExtCmd command(LStr("open"));
        for (const std::string& file : files)
            command.AddFile(LStr(file.c_str()));
        EXPECT_TRUE(Mgr().HandleEvent(LEvent::Make(CExtCmd_Open, &command, nullptr)));
    }

    CRecordRoot mHolder;
    LRefArray mTypes;
    Journal mJournal;
    CDocMgr* mMgr = nullptr;
};

// The list is walked from its end: the empty path is skipped, b is opened, c is skipped as not
// open, a is opened. Each new document goes to index 0, so a, opened last, ends in front of b.
TEST_F(CDocMgrTest, LaunchReopensTheOpenReferencesLastFirstSoTheFirstEndsInFront)
{
    AddRef("file:///Root/a.txs", true);
    AddRef("file:///Root/c.txs", false);
    AddRef("file:///Root/b.txs", true);
    AddRef("", true);
    Launch();
    EXPECT_EQ(mJournal.mOpened, (std::vector<std::string>{"file:///Root/b.txs",
                                                          "file:///Root/a.txs"}));
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{"file:///Root/a.txs", "file:///Root/b.txs"}));
    ASSERT_FALSE(mJournal.mCodes.empty());
    EXPECT_EQ(mJournal.mCodes.back(), u32(CDocRequest::kChanged));
    EXPECT_EQ(mJournal.mCounts.back(), 2u);
}

// A reference not marked as open does not count as something to reopen. The untitled document
// still goes through Open, with an empty path.
TEST_F(CDocMgrTest, LaunchWithNothingToReopenMakesOneUntitledDocument)
{
    AddRef("file:///Root/a.txs", false);
    Launch();
    ASSERT_EQ(Mgr().DocCount(), 1u);
    EXPECT_EQ(mJournal.mOpened, (std::vector<std::string>{""}));
    EXPECT_STREQ(Mgr().DocAt(0)->GetDisplayName().CStr(), "untitled");
}

// Files named at launch replace the reopening, so old.txs stays closed although it is marked as
// open. They are opened in the order given, which puts the last, y.txs, in front.
TEST_F(CDocMgrTest, LaunchWithFilesOpensThoseInOrderAndNothingElse)
{
    AddRef("file:///Root/old.txs", true);
    Launch({"file:///Root/x.txs", "file:///Root/y.txs"});
    EXPECT_EQ(mJournal.mOpened, (std::vector<std::string>{"file:///Root/x.txs",
                                                          "file:///Root/y.txs"}));
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{"file:///Root/y.txs", "file:///Root/x.txs"}));
}

// Spellings of one file, and of others, against the file a.txs of the tree.
TEST_F(CDocMgrTest, AFileOpenUnderAnySpellingIsShownNotOpenedAgain)
{
    TempTree tree;
    const std::string file = tree.File("a.txs");
    tree.File("sub/other.txs");
    tree.File("b.txs");
    std::filesystem::create_symlink(file, tree.Path("link.txs"));
    // A hard link has no target to resolve, so comparing resolved paths would not match it with
    // a.txs; only the identity of the file on disk does.
    std::filesystem::create_hard_link(file, tree.Path("hard.txs"));

    struct Case {
        const char* mWhat;
        std::string mUrl;
        bool mSameFile;
    };
    // The dot steps are added to the folder's URL after the conversion, so they reach the manager
    // exactly as written.
    const std::string dirUrl = Url(tree.mRoot.string()).CStr();
    const Case cases[] = {
        {"the same text", Url(file).CStr(), true},
        {"a symbolic link", Url(tree.Path("link.txs")).CStr(), true},
        {"a hard link", Url(tree.Path("hard.txs")).CStr(), true},
        {"a step down and up", dirUrl + "/sub/../a.txs", true},
        {"a step through the current folder", dirUrl + "/./a.txs", true},
        {"another file", Url(tree.Path("b.txs")).CStr(), false},
        {"a file that does not exist", Url(tree.Path("none.txs")).CStr(), false},
        {"a path relative to the current folder", "sub/../a.txs", true},
    };
    const std::filesystem::path savedFolder = std::filesystem::current_path();
    // The last case is a relative path without a volume, which names a.txs only while the tree's
    // root is the current folder.
    std::filesystem::current_path(tree.mRoot);
    const LStr first = Url(file);
    Mgr().OpenFile(first);
    ASSERT_EQ(Mgr().DocCount(), 1u);
    auto* original = static_cast<RecDoc*>(Mgr().DocAt(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // Read afresh for each case, since the documents of the cases that do not match stay open:
        // b.txs takes the count from 1 to 2, none.txs from 2 to 3.
        const u32 docsBefore = Mgr().DocCount();
        const int shownBefore = original->mShown;
        Mgr().OpenFile(LStr(c.mUrl.c_str()));
        EXPECT_EQ(Mgr().DocCount(), docsBefore + (c.mSameFile ? 0 : 1));
        EXPECT_EQ(original->mShown, shownBefore + (c.mSameFile ? 1 : 0));
    }
    // The current folder belongs to the whole process; left as it was, it would change how later
    // tests resolve relative paths.
    std::filesystem::current_path(savedFolder);
    // The reference keeps the spelling it was opened with.
    EXPECT_STREQ(GetDocRefPathString(original->DocRef()).CStr(), first.CStr());
    // Showing the open document added no reference for the link's spelling, and the lookup does
    // not take the link for a.txs.
    EXPECT_EQ(FindDocIndex(Prefs(), LStr(Url(tree.Path("link.txs")).CStr())), -1);
}

// An empty path names no file, so the second request is not matched with the untitled document
// already open.
TEST_F(CDocMgrTest, TwoUntitledDocumentsAreTwoDocuments)
{
    Mgr().OpenFile(LStr());
    Mgr().OpenFile(LStr());
    EXPECT_EQ(Mgr().DocCount(), 2u);
}

TEST_F(CDocMgrTest, AFailingOpenLeavesNoDocumentAndReportsTheFileAndReason)
{
    mJournal.mFailPaths = {"file:///Root/bad.txs"};
    Mgr().OpenFile(LStr("file:///Root/good.txs"));
    Mgr().OpenFile(LStr("file:///Root/bad.txs"));
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{"file:///Root/good.txs"}));
    // The factory had already made a document for bad.txs when Open failed, so a count of 1 shows
    // that this one was deleted again.
    EXPECT_EQ(mJournal.mLive, 1);
    EXPECT_EQ(mJournal.mFailures,
              (std::vector<std::string>{"file:///Root/bad.txs|the file is damaged"}));
    // The reference stays in the list, not marked as open.
    const i32 index = FindDocIndex(Prefs(), LStr("file:///Root/bad.txs"));
    // Stops the test at -1, which would turn into a huge index in the cast to u32 below.
    ASSERT_GE(index, 0);
    EXPECT_FALSE(GetDocRefOpen(DocRefAt(Prefs(), u32(index))));
}

TEST_F(CDocMgrTest, ClosingTheLastDocumentAsksTheFactoryFirst)
{
    Mgr().OpenFile(LStr("file:///Root/a.txs"));
    CDoc* doc = Mgr().DocAt(0);

    mJournal.mKeepLast = 1;
    // The event counts as handled although the document stays. kLastClosing remains the last code,
    // as no kChanged follows a close that did not happen.
    EXPECT_TRUE(Mgr().HandleEvent(LEvent::Make(CDoc_Close, doc, nullptr)));
    EXPECT_EQ(Mgr().DocCount(), 1u);
    EXPECT_EQ(mJournal.mCodes.back(), u32(CDocRequest::kLastClosing));

    mJournal.mKeepLast = 0;
    // The pointer is still valid because the first close was turned down. This close deletes the
    // document, so doc must not be used after it.
    EXPECT_TRUE(Mgr().HandleEvent(LEvent::Make(CDoc_Close, doc, nullptr)));
    EXPECT_EQ(Mgr().DocCount(), 0u);
    EXPECT_EQ(mJournal.mLive, 0);
    EXPECT_EQ(mJournal.mCodes.back(), u32(CDocRequest::kChanged));
    EXPECT_EQ(mJournal.mCounts.back(), 0u);
    // Closing clears the mark but keeps the reference in the list.
    EXPECT_FALSE(GetDocRefOpen(DocRefAt(Prefs(), 0)));
}

// A document with a main frame (no window) that may refuse to close.
class FramedDoc : public CDoc {
public:
    FramedDoc(LHandler* next) : CDoc(next, nullptr), mFrame(nullptr, nullptr) {}
    // CDoc recognises its own frame's events by comparing their sender with this frame, so the
    // same member must be returned each time.
    LFrame* GetFrame() override { return &mFrame; }
    bool CanClose() override { return mMayClose; }

    LFrame mFrame;
    bool mMayClose = true;
};

TEST(CDocTest, MainFrameEventsBecomeDocumentEventsAndARefusedCloseIsConsumed)
{
    LHandler app(nullptr);
    FramedDoc doc(&app);
    LHandler otherSender(nullptr);

    // The frame's event comes back renamed, with the document as sender and the next handler, app,
    // as target, ready to be passed on.
    LEvent active = doc.HandleEvent(LEvent::Make(LFrame_Activate, &doc.mFrame, &doc));
    EXPECT_TRUE(active.Is(CDoc_Active));
    EXPECT_EQ(active.mSender, &doc);
    EXPECT_EQ(active.mTarget, &app);

    LEvent close = doc.HandleEvent(LEvent::Make(LFrame_Close, &doc.mFrame, &doc));
    EXPECT_TRUE(close.Is(CDoc_Close));
    EXPECT_EQ(close.mSender, &doc);

    doc.mMayClose = false;
    EXPECT_TRUE(doc.HandleEvent(LEvent::Make(LFrame_Close, &doc.mFrame, &doc)).IsConsumed());

    // The same names from another sender take the default path.
    LEvent foreign = doc.HandleEvent(LEvent::Make(LFrame_Close, &otherSender, &doc));
    EXPECT_TRUE(foreign.Is(LFrame_Close));
    EXPECT_EQ(foreign.mSender, &otherSender);
    EXPECT_EQ(foreign.mTarget, &app);
}

TEST_F(CDocMgrTest, ACloseFromADocumentNotInTheListIsNotTaken)
{
    // Made directly and not through the factory, so the manager has never seen it. It has no
    // reference record either.
    RecDoc stranger(mJournal, nullptr);
    EXPECT_FALSE(Mgr().HandleEvent(LEvent::Make(CDoc_Close, &stranger, nullptr)));
}

TEST_F(CDocMgrTest, QuitMarksExactlyTheOpenDocumentsAndTrimsTheList)
{
    // Marked as open but with no document behind it, so the quit has to clear this mark; the entry
    // itself stays in the list.
    AddRef("file:///Root/gone.txs", true);
    Mgr().OpenFile(LStr("file:///Root/a.txs"));
    Mgr().OpenFile(LStr("file:///Root/b.txs"));
    Mgr().OpenFile(LStr("file:///Root/c.txs"));
    AddRef("file:///Root/a.txs", false); // a duplicate further down
    // Deleting the manager is the quit. The pointer is nulled so that the fixture does not delete
    // it again, and the checks below read only the preferences, as Mgr() would start a new
    // manager.
    delete mMgr;
    mMgr = nullptr;
    EXPECT_EQ(mJournal.mLive, 0);
    std::vector<std::string> open;
    for (u32 i = 0; i < DocRefCount(Prefs()); ++i) {
        if (GetDocRefOpen(DocRefAt(Prefs(), i)))
            open.push_back(GetDocRefPathString(DocRefAt(Prefs(), i)).CStr());
    }
    EXPECT_EQ(open, (std::vector<std::string>{"file:///Root/a.txs", "file:///Root/b.txs",
                                              "file:///Root/c.txs"}));
    EXPECT_EQ(ListPaths(), (std::vector<std::string>{"file:///Root/gone.txs",
                                                     "file:///Root/a.txs", "file:///Root/b.txs",
                                                     "file:///Root/c.txs"}));
}

TEST(DocListTest, TrimKeepsOpenReferencesAndDropsLateEmptyAndRepeatedOnes)
{
    RegisterDocumentRecordClasses();
    struct Entry {
        const char* mPath;
        bool mOpen;
    };
    struct Case {
        const char* mWhat;
        std::vector<Entry> mList;
        u32 mMaximum;
        std::vector<std::string> mKept;
    };
    // With a maximum of 1, a at position 0 stays, b at 1 goes, and c stays because it is open. In
    // the last case the empty entry goes first, which moves a and b to positions 0 and 1, both
    // within 2; judged by its old position 2, b would be lost.
    const Case cases[] = {
        {"under the maximum nothing goes", {{"a", false}, {"b", false}}, 5, {"a", "b"}},
        {"beyond the maximum", {{"a", false}, {"b", false}, {"c", false}}, 2, {"a", "b"}},
        {"open ones stay beyond it", {{"a", false}, {"b", false}, {"c", true}}, 1, {"a", "c"}},
        {"empty paths go", {{"", false}, {"a", false}, {"", true}}, 5, {"a", ""}},
        {"repeats go, the first stays", {{"a", false}, {"b", false}, {"a", false}}, 5,
         {"a", "b"}},
        {"an open repeat stays", {{"a", false}, {"a", true}}, 5, {"a", "a"}},
        {"a deletion moves the later ones up", {{"", false}, {"a", false}, {"b", false}}, 2,
         {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // A fresh preferences record for each case, so nothing kept by one case counts towards the
        // next one's maximum.
        CRecordRoot holder(NewPrefRecord());
        CRecord* prefs = holder.Root();
        for (const Entry& e : c.mList) {
            CRecord* ref = NewRecord(FindRecordClass(kFamilyYTXS, kKindPRDC));
            SetDocRefPath(ref, LStr(e.mPath));
            SetDocRefOpen(ref, e.mOpen);
            InsertListRecord(prefs, nullptr, kPrefDocuments, DocRefCount(prefs), ref);
        }
        TrimDocList(prefs, c.mMaximum);
        std::vector<std::string> kept;
        for (u32 i = 0; i < DocRefCount(prefs); ++i)
            kept.push_back(GetDocRefPathString(DocRefAt(prefs, i)).CStr());
        EXPECT_EQ(kept, c.mKept);
    }
}

// A document reference record stands in for the preferences record here, so the list and last
// folder fields are missing. The lookups answer null, -1 and an empty string, and trimming accepts
// a null record.
TEST(DocListTest, ARecordWithoutTheFieldsAnswersEmptyAndIsLeftAlone)
{
    RegisterDocumentRecordClasses();
    CRecord* ref = NewRecord(FindRecordClass(kFamilyYTXS, kKindPRDC));
    EXPECT_EQ(FindOrAddDocRef(ref, LStr("file:///Root/a.txs")), nullptr);
    EXPECT_EQ(FindDocIndex(ref, LStr("file:///Root/a.txs")), -1);
    EXPECT_STREQ(GetLastFolder(ref).CStr(), "");
    TrimDocList(nullptr, 0);
    // The record was never inserted in a list, so the test has to delete it itself.
    DeleteRecord(ref);
}

// Opening appends the references as a, b. Activating b is what makes a difference to see, since a
// is at the front already.
TEST_F(CDocMgrTest, ActivationMovesTheReferenceToTheFront)
{
    Mgr().OpenFile(LStr("file:///Root/a.txs"));
    Mgr().OpenFile(LStr("file:///Root/b.txs"));
    CDoc* b = Mgr().DocAt(0);
    EXPECT_TRUE(Mgr().HandleEvent(LEvent::Make(CDoc_Active, b, nullptr)));
    EXPECT_EQ(Mgr().Active(), b);
    EXPECT_EQ(ListPaths(), (std::vector<std::string>{"file:///Root/b.txs", "file:///Root/a.txs"}));
}

// ---- The window list ---------------------------------------------------------------------

class DocMenuTest : public CDocMgrTest {
protected:
    // The menu starts with an item that is not a document's, so the tests can see that the manager
    // leaves it alone and puts its own run before or after it.
    DocMenuTest() : mMenu(nullptr, "Window")
    {
        auto* minimise = new LMenuItem(&mMenu);
        minimise->SetText(LStr("Minimise"));
        minimise->SetDefaultText(LStr("Minimise"));
        minimise->SetCommand("cMinimise");
        mMenu.AppendItem(minimise);
    }

    std::vector<std::string> Items()
    {
        std::vector<std::string> items;
        for (LMenuItem* item = mMenu.FirstItem(); item; item = LMenu::NextItem(item)) {
            std::string text = item->Text().CStr();
            // Only document items get the suffixes, " (off)" before " *". A bare name therefore
            // means enabled and unmarked, and the Minimise item is listed by its text alone.
            if (item->HasCommand(LStdCmd_Doc))
                text += std::string(item->IsEnabled() ? "" : " (off)") +
                        (item->IsMarked() ? " *" : "");
            items.push_back(text);
        }
        return items;
    }

    void Activate(CDoc* doc) { Mgr().HandleEvent(LEvent::Make(CDoc_Active, doc, nullptr)); }
    // What a menu refresh does: every item reset, then the manager's update.
    void Refresh()
    {
        mMenu.ResetItems();
        // The second argument is the position in the menu where the run of document items begins;
        // 0 puts it ahead of Minimise.
        Mgr().UpdateDocMenu(&mMenu, 0);
    }

    // As a member of the derived fixture it is destroyed before the base destructor deletes the
    // manager.
    LMenu mMenu;
};

TEST_F(DocMenuTest, TheMarkFollowsTheActiveDocumentAndLeavesWithIt)
{
    Mgr().OpenFile(LStr("file:///Root/a.txs"));
    Mgr().OpenFile(LStr("file:///Root/b.txs"));
    CDoc* b = Mgr().DocAt(0);
    CDoc* a = Mgr().DocAt(1);

    // Opening alone activates nothing, so no item has a mark before the first CDoc_Active.
    Refresh();
    EXPECT_EQ(Items(), (std::vector<std::string>{"b.txs", "a.txs", "Minimise"}));

    Activate(a);
    Refresh();
    EXPECT_EQ(Items(), (std::vector<std::string>{"b.txs", "a.txs *", "Minimise"}));

    Activate(b);
    Refresh();
    EXPECT_EQ(Items(), (std::vector<std::string>{"b.txs *", "a.txs", "Minimise"}));

    // The active document closes: nothing is marked, also not the item now in its place.
    EXPECT_TRUE(Mgr().HandleEvent(LEvent::Make(CDoc_Close, b, nullptr)));
    Refresh();
    EXPECT_EQ(Items(), (std::vector<std::string>{"a.txs", "Minimise"}));
}

TEST_F(DocMenuTest, AMatchingListIsNotRebuiltAndAStaleMarkIsCleared)
{
    Mgr().OpenFile(LStr("file:///Root/a.txs"));
    Mgr().OpenFile(LStr("file:///Root/b.txs"));
    Refresh();
    LMenuItem* first = mMenu.FirstItem();
    first->SetMarked(true); // left over from elsewhere
    Activate(Mgr().DocAt(1));
    Refresh();
    // The pointer is compared, not the text: a rebuilt list could show the same names with new
    // items.
    EXPECT_EQ(mMenu.FirstItem(), first);
    EXPECT_EQ(Items(), (std::vector<std::string>{"b.txs", "a.txs *", "Minimise"}));
}

TEST_F(DocMenuTest, ChoosingTheKthItemOfTheRunShowsTheKthDocument)
{
    Mgr().OpenFile(LStr("file:///Root/a.txs"));
    Mgr().OpenFile(LStr("file:///Root/b.txs"));
    Mgr().OpenFile(LStr("file:///Root/c.txs"));
    // The list goes after the Minimise item.
    mMenu.ResetItems();
    Mgr().UpdateDocMenu(&mMenu, 1);
    ASSERT_EQ(Items(), (std::vector<std::string>{"Minimise", "c.txs", "b.txs", "a.txs"}));
    // The run begins at position 1, so menu position 2 is the second of the run, index 1, which is
    // b.txs. Counting from the top of the menu would show a.txs instead.
    LMenuItem* second = mMenu.ItemAt(2);
    EXPECT_TRUE(Mgr().HandleEvent(LEvent::Make(LMenuItem_Selected, second, nullptr)));
    EXPECT_EQ(static_cast<RecDoc*>(Mgr().DocAt(1))->mShown, 1);
    EXPECT_EQ(static_cast<RecDoc*>(Mgr().DocAt(0))->mShown, 0);
    EXPECT_EQ(static_cast<RecDoc*>(Mgr().DocAt(2))->mShown, 0);
}

// A document with a path of its own keeps it, whatever the last file was. Without one, the last
// file's folder is joined with "untitled" and the given extension.
TEST(CDocTest, DefaultFileNamesLandBesideTheLastFile)
{
    EXPECT_STREQ(CDoc::MakeDefaultFileName(LStr("file:///Root/x/a.txs"), LStr("file:///Root/y/b.txs"),
                                           LStr("txs"))
                     .CStr(),
                 "file:///Root/x/a.txs");
    EXPECT_STREQ(
        CDoc::MakeDefaultFileName(LStr(), LStr("file:///Root/y/b.txs"), LStr("txs")).CStr(),
        "file:///Root/y/untitled.txs");
}

// The name is worked out from the reference at each call, so the same document answers differently
// once the path is set. The folder is dropped and %20 becomes a space.
TEST(CDocTest, TheDisplayNameIsTheDecodedFileNameOrUntitled)
{
    RegisterDocumentRecordClasses();
    CRecord* ref = NewRecord(FindRecordClass(kFamilyYTXS, kKindPRDC));
    CDoc doc(nullptr, ref);
    EXPECT_STREQ(doc.GetDisplayName().CStr(), "untitled");
    SetDocRefPath(ref, LStr("file:///Root/home/My%20Set.txs"));
    EXPECT_STREQ(doc.GetDisplayName().CStr(), "My Set.txs");
    DeleteRecord(ref);
}

} // namespace

namespace {

// With no documents there is nobody to refuse, so the answer is true. The method only asks: after
// the refusal, both documents are still there.
TEST_F(CDocMgrTest, CloseAllAsksTheDocumentsFrontFirstAndStopsAtARefusal)
{
    EXPECT_TRUE(Mgr().CanCloseAll());
    Mgr().OpenFile(LStr("file:///Root/a.txs"));
    Mgr().OpenFile(LStr("file:///Root/b.txs"));
    EXPECT_TRUE(Mgr().CanCloseAll());
    mJournal.mRefuseClose = true;
    EXPECT_FALSE(Mgr().CanCloseAll());
    EXPECT_EQ(Mgr().DocCount(), 2u);
}

TEST_F(CDocMgrTest, TheMenuRefreshEnablesNewAndOpenAndGoesOnToOthers)
{
    LMenuBar bar(nullptr);
    auto* menu = new LMenu(&bar, "File");
    bar.AddMenu(menu);
    // The order matters, as the checks below address the items by position: 0 is New, 1 is Open, 2
    // is Save.
    for (const char* word : {LStdCmd_New, LStdCmd_Open, LStdCmd_Save}) {
        auto* item = new LMenuItem(menu);
        item->SetCommand(word);
        menu->AppendItem(item);
    }
    bar.ResetItems();
    // The manager enables its own items but reports the event as not taken, so that other handlers
    // get the same refresh for theirs. Save stays disabled as the reset left it.
    EXPECT_FALSE(Mgr().HandleEvent(LEvent::Make(LMenuBar_Ready, &bar, nullptr)));
    EXPECT_TRUE(menu->ItemAt(0)->IsEnabled());
    EXPECT_TRUE(menu->ItemAt(1)->IsEnabled());
    EXPECT_FALSE(menu->ItemAt(2)->IsEnabled());

    // New makes an untitled document and tells the factory.
    EXPECT_TRUE(Mgr().HandleEvent(LEvent::Make(LMenuItem_Selected, menu->ItemAt(0), nullptr)));
    EXPECT_EQ(Mgr().DocCount(), 1u);
    EXPECT_EQ(mJournal.mCodes.back(), u32(CDocRequest::kChanged));
    EXPECT_EQ(mJournal.mCounts.back(), 1u);
    // Commands it does not serve are not taken.
    EXPECT_FALSE(Mgr().HandleEvent(LEvent::Make(LMenuItem_Selected, menu->ItemAt(2), nullptr)));
}

} // namespace
