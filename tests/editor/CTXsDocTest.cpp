// The set document controller with the real simulator engine, its real set window on Qt's
// offscreen platform and a clock of the test's own: edit bursts rebuild the simulator once,
// moves never; the Voices items; the menu state; saving (atomic, through links, keeping the
// file's permission bits, failures reported and the document left modified); opening refuses
// foreign and damaged files but takes a set of unknown chunks; the stored voice byte and
// window rectangle are used with care.

#include "document/CDsgnRecord.h"
#include "document/CPrefRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/PartTypes.h"
#include "document/Params.h"
#include "document/PrefValues.h"
#include "document/RecordClasses.h"
#include "document/SetEditing.h"
#include "editor/CTXsDoc.h"
#include "editor/CTXsWin.h"
#include "editor/DocPrompts.h"
#include "editor/SetFile.h"
#include "foundation/VolumeUrl.h"
#include "framework/LDisplayList.h"
#include "framework/LEventNames.h"
#include "framework/LMenu.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LResChain.h"
#include "framework/LResFile.h"
#include "framework/LResFiles.h"
#include "framework/LSpecialFolders.h"
#include "framework/LStdCmds.h"
#include "framework/LTimer.h"
#include "framework/LWindow.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformWindowQt.h"
#include "tests/framework/FrameTestSupport.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Drives set documents through edits, menu choices, saving, opening and closing, then checks the
// simulator, the files and the preference record. The fixture puts outside influences under the
// test's control: timers read gNow, questions and messages go to Prompts, and files go to a
// scratch folder. Within a test, time moves only through AdvanceTo, which dispatches the events of
// timers that have come due. One document lives in mDoc at a time, so CloseDoc must run before a
// second MakeDoc.
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// The resource files of the program, in its chain, for the windows' layouts and texts.
auto* const gResources = testing::AddGlobalTestEnvironment(new FrameResources({}));

// Test time in milliseconds. SetUp puts it back to 1000, so no test inherits the time an earlier
// one reached.
LTicks gNow = 1000;
LTicks FakeClock()
{
    return gNow;
}

// What the user was asked and told, and the answers the test gives.
struct Prompts {
    // The state is static because the prompt table holds plain function pointers, which cannot
    // carry an object along.
    static inline std::vector<std::string> sMessages;
    static inline u32 sQuestions = 0;
    static inline u32 sPanels = 0;
    static inline CSaveAnswer sAnswer = CSaveAnswer::kCancel;
    static inline std::string sPanelChoice;  // a volume URL; empty cancels

    static CSaveAnswer Ask(LFrame*, const LStr&, const LStr&)
    {
        ++sQuestions;
        return sAnswer;
    }
    static void Show(LFrame*, const LStr& text) { sMessages.emplace_back(text.CStr()); }
    static inline std::string sPanelStart;  // the volume URL the last panel started at

    // Records the start folder before answering, so a test can check it even when the panel is
    // cancelled. An empty sPanelChoice gives an empty chosen and false.
    static bool Panel(LFrame*, const LFileTypeTable&, const LStr& initial, LStr& chosen)
    {
        ++sPanels;
        sPanelStart = initial.CStr();
        chosen = LStr(sPanelChoice.c_str());
        return !sPanelChoice.empty();
    }
    // Restores cancelling answers, so a test that sets nothing never saves by accident.
    // sPanelStart needs no reset, as Panel overwrites it at each call.
    static void Reset()
    {
        sMessages.clear();
        sQuestions = 0;
        sPanels = 0;
        sAnswer = CSaveAnswer::kCancel;
        sPanelChoice.clear();
    }
};
// SetDocPrompts receives the address of this table, so it has static lifetime and outlives every
// document of the run.
constexpr CDocPrompts kTestPrompts{&Prompts::Ask, &Prompts::Show, &Prompts::Panel};

// A file that cannot be opened reads as an empty string, so a comparison with expected bytes fails
// instead of the read.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is closed on return, so the bytes are in the file before the next line of a test
// reads or opens it.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

LStr Url(const fs::path& path)
{
    return PosixPathToVolumeUrl(path.c_str());
}

// The document works on a reference record that lies inside mPrefs, so mDoc must be deleted before
// mPrefs is released.
class SetDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Prompts::Reset();
        SetDocPrompts(&kTestPrompts);
        gNow = 1000;
        LTimer::SetClock(&FakeClock);
        // Process id and test name keep parallel runs apart; the removal below clears what an
        // earlier process with the same id may have left.
        mFolder = fs::temp_directory_path() /
                  ("setdoc-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mFolder);
        fs::create_directories(mFolder);
        // The comma operator fixes the order: the record classes are registered before
        // NewPrefRecord asks for one.
        mPrefs = std::make_unique<CRecordRoot>((RegisterDocumentRecordClasses(), NewPrefRecord()));
    }
    void TearDown() override
    {
        // The document goes first, while its preferences, the fake clock and the test prompts are
        // all still in place. Clock and prompts are handed back only after the queued events have
        // run.
        CloseDoc();
        mPrefs.reset();
        testsupport::ProcessEvents();
        LTimer::SetClock(nullptr);
        SetDocPrompts(nullptr);
        fs::remove_all(mFolder);
    }

    // A document on a new reference in the preferences; path as Open takes it.
    CTXsDoc& MakeDoc(const CPrefRect& placed = {})
    {
        CRecord* prefs = mPrefs->Root();
        CRecord* ref = testset_NewRef(prefs);
        // A right edge of 0 stands for "no place given". A malformed rectangle such as {500, 100,
        // 500, 400} still passes and is stored, which the window test relies on. The field must be
        // set before the document is constructed below.
        if (placed.mRight != 0)
            SetRectField(ref, kPrefDocWindow, placed, nullptr);
        mDoc = new CTXsDoc(gApplication, nullptr, nullptr, ref);
        return *mDoc;
    }
    static CRecord* testset_NewRef(CRecord* prefs)
    {
        // The reference is inserted at the index equal to the list's count, that is at the end. It
        // then belongs to the preferences and can still be read after the document is deleted.
        CRecord* ref = NewRecord(FindRecordClass(kFamilyYTXS, kKindPRDC));
        InsertListRecord(prefs, nullptr, kPrefDocuments, GetListCount(prefs, kPrefDocuments),
                         ref);
        return ref;
    }
    void CloseDoc()
    {
        // Deleting null does nothing, so TearDown may call this after a test has already closed
        // its document. CanClose is not consulted here.
        delete mDoc;
        mDoc = nullptr;
    }

    // Every due handler timer fired at the fake time now + ms.
    void AdvanceTo(LTicks at)
    {
        // Time jumps to the target at once, so a handler sees that time and not its own due time.
        // Tests that care about spacing therefore advance in small steps.
        gNow = at;
        for (;;) {
            const LEvent due = LTimer::NextExpiredEvent(gNow, nullptr, nullptr, true);
            // A consumed event is the sign that nothing more is due. The queue is asked anew each
            // round because a dispatched handler may start or stop timers.
            if (due.IsConsumed())
                break;
            DispatchEvent(due);
        }
    }

    CRecord* Set() { return mDoc->Set(); }
    CRecord* Config() { return GetSubRecord(Set(), kSetConfig); }

    // A part of the type, with undo through the document.
    CRecord* AddPart(u32 type, i32 x = 0, i32 y = 0)
    {
        const i32 index = NewPartAt(Set(), mDoc, type, x, y);
        EXPECT_GE(index, 0);
        return GetListItem(Set(), kSetParts, u32(index));
    }

    // A menu bar of the document's commands, refreshed by the document.
    struct Menus {
        LMenuBar mBar{nullptr};
        LMenu* mMenu = nullptr;
        // Several items may share a command and differ only in text, as the "cVoices" items do, so
        // the text is what tells such choices apart.
        LMenuItem* Add(const char* command, const char* text)
        {
            auto* item = new LMenuItem(mMenu);
            item->SetCommand(command);
            item->SetText(LStr(text));
            item->SetDefaultText(LStr(text));
            mMenu->AppendItem(item);
            return item;
        }
        Menus()
        {
            mMenu = new LMenu(nullptr, "Test");
            mBar.AddMenu(mMenu);
        }
    };
    void Refresh(Menus& menus)
    {
        // Reset first, so that a state seen afterwards comes from this refresh and not from an
        // earlier one.
        menus.mBar.ResetItems();
        DispatchEvent(LEvent::Make(LMenuBar_Ready, &menus.mBar, mDoc));
    }
    // Sends the selection straight to the document without looking at the item's enabled state; a
    // test that cares about that state checks it itself.
    void Choose(LMenuItem* item) { DispatchEvent(LEvent::Make(LMenuItem_Selected, item, mDoc)); }

    fs::path mFolder;
    std::unique_ptr<CRecordRoot> mPrefs;
    CTXsDoc* mDoc = nullptr;
};

// ---- The simulator follows the edits ------------------------------------------------------

TEST_F(SetDocTest, TenParameterEditsThirtyMsApartRebuildOnceAHundredMsAfterTheLast)
{
    CTXsDoc& doc = MakeDoc();
    CRecord* vco = AddPart(kPartTypeVCO0);
    // Lets the rebuild caused by adding the part run out, so it cannot be counted with the burst.
    AdvanceTo(gNow + 200);
    const u32 before = doc.RebuildCount();
    ASSERT_EQ(before, 1u) << "adding the part rebuilds once";

    CRecord* params = GetPartParams(vco);
    ASSERT_NE(params, nullptr);
    LTicks last = gNow;
    for (int i = 0; i < 10; ++i) {
        // Time advances before each edit. From 1200 the edits fall at 1230, 1260 and so on up to
        // 1500, and last ends as the time of the tenth.
        last = gNow + 30;
        AdvanceTo(last);
        // The values run 0, 1, 2, 0 and so on, so each differs from the one set before it in the
        // loop.
        SetParamInt(params, &doc, "wave", i % 3);
    }
    // With the last edit at 1500 this is 1599, one millisecond too early; the next step to 1600
    // must rebuild. It also fails if the delay were counted from the first edit.
    AdvanceTo(last + 99);
    EXPECT_EQ(doc.RebuildCount(), before) << "rebuilt before the burst settled";
    AdvanceTo(last + 100);
    EXPECT_EQ(doc.RebuildCount(), before + 1);
    // A long wait afterwards shows that the burst left no second rebuild behind.
    AdvanceTo(last + 1000);
    EXPECT_EQ(doc.RebuildCount(), before + 1);
}

TEST_F(SetDocTest, MovingPartsNeverRebuildsButWiringDoes)
{
    CTXsDoc& doc = MakeDoc();
    CRecord* kbd = AddPart(kPartTypeKBD0, -200, 0);
    CRecord* vco = AddPart(kPartTypeVCO0, 0, 0);
    AdvanceTo(gNow + 500);
    const u32 before = doc.RebuildCount();

    for (int i = 1; i <= 10; ++i) {
        // Each step gives a new position, from (7, 3) to (70, 30), so every call is a real move.
        // The 500 ms wait after the loop would let a delayed rebuild show itself.
        SetPartPos(vco, &doc, {i * 7, i * 3});
        AdvanceTo(gNow + 40);
    }
    AdvanceTo(gNow + 500);
    EXPECT_EQ(doc.RebuildCount(), before);
    // The count alone could miss a rebuild still pending; a stopped timer rules that out.
    EXPECT_FALSE(doc.RebuildTimer().IsRunning());

    // The counter-check: a wire between the same two parts must rebuild, so the unchanged count
    // above is not due to a simulator that ignores edits altogether.
    ASSERT_TRUE(ConnectParts(Set(), &doc, GetU32Field(kbd, kPartId), 0,
                             GetU32Field(vco, kPartId), 0, nullptr));
    AdvanceTo(gNow + 100);
    EXPECT_EQ(doc.RebuildCount(), before + 1);
}

// ---- Menus ---------------------------------------------------------------------------------

TEST_F(SetDocTest, SaveIsEnabledOnlyWhileModifiedAndSaveAsAlways)
{
    CTXsDoc& doc = MakeDoc();
    Menus menus;
    LMenuItem* save = menus.Add(LStdCmd_Save, "Save");
    LMenuItem* saveAs = menus.Add(LStdCmd_SaveAs, "Save As…");
    LMenuItem* undo = menus.Add(LStdCmd_Undo, "Undo");
    Refresh(menus);
    EXPECT_FALSE(save->IsEnabled());
    EXPECT_TRUE(saveAs->IsEnabled());
    EXPECT_FALSE(undo->IsEnabled());

    AddPart(kPartTypeVCO0);
    Refresh(menus);
    EXPECT_TRUE(save->IsEnabled());
    EXPECT_TRUE(undo->IsEnabled());

    // Menu items keep the state of their last refresh, so the menus are refreshed again after the
    // save before Save is checked.
    ASSERT_TRUE(doc.SaveTo(Url(mFolder / "a.txs")));
    Refresh(menus);
    EXPECT_FALSE(save->IsEnabled());
    EXPECT_TRUE(saveAs->IsEnabled());
}

TEST_F(SetDocTest, VoicesItemsSetTheGraphCountAndTheCheckMarkFollows)
{
    CTXsDoc& doc = MakeDoc();
    Menus menus;
    LMenuItem* four = menus.Add("cVoices", "4");
    LMenuItem* eight = menus.Add("cVoices", "8");
    LMenuItem* zero = menus.Add("cVoices", "0");
    LMenuItem* six = menus.Add("cVoices", "6");

    // Which item is chosen, and the byte and voices it gives (8 / 4 = 2; everything below 2
    // is one graph).
    const struct {
        // Eight comes before every smaller choice, so each of them has a byte and a check mark to
        // change. By integer division 6 / 4 is 1, while 0 / 4 is 0 and is raised to 1; both end at
        // 4 voices.
        LMenuItem* mItem;
        u8 mCrds;
        u32 mVoices;
    } cases[] = {{eight, 2, 8}, {four, 1, 4}, {eight, 2, 8}, {zero, 1, 4}, {eight, 2, 8},
                 {six, 1, 4}};
    for (const auto& c : cases) {
        Choose(c.mItem);
        EXPECT_EQ(GetU8Field(Config(), kConfigGraphs), c.mCrds) << c.mItem->Text().CStr();
        // No time is advanced here, so the voice count must follow the choice at once and not wait
        // for the rebuild delay.
        EXPECT_EQ(doc.Simulator().VoiceCount(), c.mVoices) << c.mItem->Text().CStr();
        Refresh(menus);
        EXPECT_EQ(four->IsMarked(), c.mVoices == 4);
        EXPECT_EQ(eight->IsMarked(), c.mVoices == 8);
        EXPECT_TRUE(four->IsEnabled() && eight->IsEnabled());
    }
    // One undo step per choice.
    ASSERT_TRUE(doc.UndoQueue().Undo());
    // The last choice went from eight to six. Undoing that one step must bring back byte 2, and
    // the simulator must follow the undo to 8 voices.
    EXPECT_EQ(GetU8Field(Config(), kConfigGraphs), 2);
    EXPECT_EQ(doc.Simulator().VoiceCount(), 8u);
}

// ---- Saving --------------------------------------------------------------------------------

TEST_F(SetDocTest, SaveWritesAFileThatReadsBackAsTheSameSetAndLeavesNothingBeside)
{
    CTXsDoc& doc = MakeDoc();
    AddPart(kPartTypeVCO0, 10, 20);
    AddPart(kPartTypeOUT0, 200, 20);
    const fs::path file = mFolder / "two parts.txs";
    ASSERT_TRUE(doc.SaveTo(Url(file)));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_STREQ(doc.GetDisplayName().CStr(), "two parts.txs");
    // One entry means the saved file alone; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 1);

    // The file is read into a fresh record root, so the two parts counted can only have come from
    // the file.
    CRecordRoot back(NewDsgnRecord());
    ASSERT_EQ(ReadSetFile(Url(file), back), CSetFileResult::kOk);
    EXPECT_EQ(GetListCount(GetSubRecord(back.Root(), kDsgnSet), kSetParts), 2u);
    EXPECT_TRUE(Prompts::sMessages.empty());
}

TEST_F(SetDocTest, SaveReplacesTheFileKeepingItsPermissionBitsAndWritesThroughALink)
{
    const fs::path real = mFolder / "real.txs";
    const fs::path link = mFolder / "link.txs";
    WriteBytes(real, "old");
    // Under the usual umask of 022 a new file gets 0644, so 0640 shows whether the old file's bits
    // were carried over.
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    fs::create_symlink(real, link);

    CTXsDoc& doc = MakeDoc();
    AddPart(kPartTypeVCO0);
    ASSERT_TRUE(doc.SaveTo(Url(link)));
    EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a file";
    struct stat info{};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permission bits to compare.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_NE(ReadBytes(real), "old");
    EXPECT_EQ(ReadBytes(real).substr(0, 4), "YTXS");
    // Two entries are the real file and the link; anything more would be a leftover of the save.
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 2);
}

TEST_F(SetDocTest, AFailedSaveKeepsTheOldFileAndTheModifiedStateAndSaysWhy)
{
    CTXsDoc& doc = MakeDoc();
    AddPart(kPartTypeVCO0);

    // A folder where the file should be: the new file cannot take its place.
    const fs::path taken = mFolder / "taken.txs";
    fs::create_directory(taken);
    // The file inside keeps the folder from being empty, and its content shows afterwards that the
    // failed save left the folder alone.
    WriteBytes(taken / "inside", "keep");
    EXPECT_FALSE(doc.SaveTo(Url(taken)));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadBytes(taken / "inside"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 1)
        << "a temporary file was left";
    ASSERT_EQ(Prompts::sMessages.size(), 1u);
    EXPECT_NE(Prompts::sMessages[0].find("taken.txs"), std::string::npos) << Prompts::sMessages[0];
    EXPECT_NE(Prompts::sMessages[0].find("replaced"), std::string::npos) << Prompts::sMessages[0];

    // A folder that does not exist.
    EXPECT_FALSE(doc.SaveTo(Url(mFolder / "missing" / "a.txs")));
    EXPECT_TRUE(doc.IsModified());
    // Messages add up over the test, so the second failure is found at index 1.
    ASSERT_EQ(Prompts::sMessages.size(), 2u);
    EXPECT_NE(Prompts::sMessages[1].find("could not be found"), std::string::npos);
    // Checked after both failures: neither attempt may leave its path in the document's reference,
    // or a later Save would aim at a file that was never written.
    EXPECT_TRUE(GetDocRefPathString(doc.DocRef()).IsEmpty()) << "bound to a file not written";
}

TEST_F(SetDocTest, SaveOfAnUntitledSetAsksForAFileAndATitledOneWritesInPlace)
{
    CTXsDoc& doc = MakeDoc();
    Menus menus;
    LMenuItem* save = menus.Add(LStdCmd_Save, "Save");
    AddPart(kPartTypeVCO0);
    // The choice stays set for the rest of the test, so a second panel would succeed unnoticed;
    // only the panel count of 1 reveals it.
    Prompts::sPanelChoice = Url(mFolder / "chosen.txs").CStr();
    Choose(save);
    EXPECT_EQ(Prompts::sPanels, 1u);
    ASSERT_TRUE(fs::exists(mFolder / "chosen.txs"));

    AddPart(kPartTypeLPF0);
    Choose(save);
    EXPECT_EQ(Prompts::sPanels, 1u) << "a titled set asked for a file again";
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SetDocTest, AnUntitledSetIsOfferedInTheLastFolderUsedElseInTheDocumentsFolder)
{
    // The user's folders as start-up finds them.
    ASSERT_EQ(gSpecialFolders, nullptr);
    // Created by this test and deleted at its end with the pointer set back to null, which is the
    // state the check above demands.
    gSpecialFolders = new LSpecialFolders(nullptr);
    const std::string documents = gSpecialFolders->Folder(LSpecialFolders::kDocuments).CStr();
    CTXsDoc& first = MakeDoc();
    // No choice is set, so the panel cancels and SaveAs returns false; the call serves only to
    // record where the panel started.
    EXPECT_FALSE(first.SaveAs());
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the path begins with the documents folder.
    EXPECT_EQ(Prompts::sPanelStart.rfind(documents, 0), 0u) << Prompts::sPanelStart;
    EXPECT_NE(Prompts::sPanelStart.find("untitled.txs"), std::string::npos);

    Prompts::sPanelChoice = Url(mFolder / "first.txs").CStr();
    ASSERT_TRUE(first.SaveAs());
    // The first document is gone before the second is made, so the remembered folder has to be
    // kept outside the document.
    CloseDoc();
    Prompts::sPanelChoice.clear();
    CTXsDoc& second = MakeDoc();
    EXPECT_FALSE(second.SaveAs());
    // The folder comes from the last save, but the name is again the untitled one and not
    // first.txs.
    EXPECT_EQ(Prompts::sPanelStart, std::string(Url(mFolder / "untitled.txs").CStr()));
    delete gSpecialFolders;
    gSpecialFolders = nullptr;
}

TEST_F(SetDocTest, ClosingAModifiedSetAsksAndSaveShowsThePanelEvenWithAFile)
{
    CTXsDoc& doc = MakeDoc();
    AddPart(kPartTypeVCO0);
    ASSERT_TRUE(doc.SaveTo(Url(mFolder / "a.txs")));
    EXPECT_TRUE(doc.CanClose());
    EXPECT_EQ(Prompts::sQuestions, 0u) << "asked about an unmodified set";

    // A new edit after the save makes the set modified again while it already has a file, the case
    // in which saving on close must still show the panel.
    AddPart(kPartTypeLPF0);
    Prompts::sAnswer = CSaveAnswer::kSave;  // the panel is then cancelled
    // The panel has no choice and cancels, so nothing is saved; closing must then be refused, or
    // the edit would be lost.
    EXPECT_FALSE(doc.CanClose());
    EXPECT_EQ(Prompts::sPanels, 1u);
    EXPECT_TRUE(doc.IsModified());

    Prompts::sAnswer = CSaveAnswer::kCancel;
    EXPECT_FALSE(doc.CanClose());
    Prompts::sAnswer = CSaveAnswer::kDontSave;
    EXPECT_TRUE(doc.CanClose());
    // One question for each of the three answers; the first CanClose, on the unmodified set, added
    // none.
    EXPECT_EQ(Prompts::sQuestions, 3u);
}

// ---- Opening -------------------------------------------------------------------------------

TEST_F(SetDocTest, OpeningRefusesForeignAndDamagedFilesAndTakesASetOfUnknownChunks)
{
    // A saved set, the source of the damaged and the unknown-chunk files.
    std::string good;
    {
        CTXsDoc& doc = MakeDoc();
        AddPart(kPartTypeVCO0);
        ASSERT_TRUE(doc.SaveTo(Url(mFolder / "good.txs")));
        good = ReadBytes(mFolder / "good.txs");
        CloseDoc();
    }
    WriteBytes(mFolder / "foreign.txs", "This is a letter, not a set.\n");
    // With the last 7 bytes gone, the size written in the top chunk's header promises more than
    // the file holds.
    WriteBytes(mFolder / "cut.txs", good.substr(0, good.size() - 7));
    // The top chunk of a set holding one chunk of a tag no reader knows.
    std::string unknown = "YTXS";
    // The length 4 is passed because a plain C string would end at the first zero byte. The inner
    // chunk is a tag, the size 4 and four bytes of data.
    const std::string body = std::string("DSGN") + "ZZZZ" + std::string("\0\0\0\4", 4) + "abcd";
    const u32 size = u32(body.size());
    // The size is written high byte first. The body has 4 + 4 + 4 + 4 = 16 bytes, so the four size
    // bytes are 0, 0, 0, 16.
    unknown += std::string{char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    unknown += body;
    WriteBytes(mFolder / "unknown.txs", unknown);

    const struct {
        const char* mName;
        bool mOpens;
        const char* mReason;
    } cases[] = {
        {"foreign.txs", false, "not a set"},
        {"cut.txs", false, "damaged"},
        {"missing.txs", false, "could not be found"},
        {"unknown.txs", true, ""},
        {"good.txs", true, ""},
    };
    for (const auto& c : cases) {
        CTXsDoc& doc = MakeDoc();
        LStr reason;
        const bool opened = doc.Open(Url(mFolder / c.mName), reason);
        EXPECT_EQ(opened, c.mOpens) << c.mName;
        // An empty expected text is found in any string, so for the files that open this line
        // demands nothing of the reason.
        EXPECT_NE(std::string(reason.CStr()).find(c.mReason), std::string::npos)
            << c.mName << ": " << reason.CStr();
        if (opened) {
            // Reading a file fills the set without counting as an edit: the opened document is
            // unmodified and has nothing to undo.
            EXPECT_FALSE(doc.IsModified()) << c.mName;
            EXPECT_FALSE(doc.UndoQueue().CanUndo()) << c.mName;
            EXPECT_STREQ(doc.GetDisplayName().CStr(), c.mName);
        } else {
            EXPECT_TRUE(GetDocRefPathString(doc.DocRef()).IsEmpty())
                << c.mName << " left bound to the document";
        }
        CloseDoc();
    }
    EXPECT_EQ(ReadBytes(mFolder / "foreign.txs"), "This is a letter, not a set.\n");
    EXPECT_TRUE(Prompts::sMessages.empty()) << "the document itself showed a message";
}

TEST_F(SetDocTest, AStoredVoiceByteOutOfRangeIsClampedWhereItActsAndLeftAsItIs)
{
    const fs::path file = mFolder / "odd voices.txs";
    {
        CTXsDoc& doc = MakeDoc();
        // Written straight into the record with no undo target, since the menu choices in the
        // Voices test only ever give 1 or 2.
        SetU8Field(Config(), nullptr, kConfigGraphs, 7, false);
        ASSERT_TRUE(doc.SaveTo(Url(file)));
        CloseDoc();
    }
    // Taken before the file is opened again, so the last check can show that opening, refreshing
    // and closing did not rewrite it.
    const std::string bytes = ReadBytes(file);
    CTXsDoc& doc = MakeDoc();
    LStr reason;
    ASSERT_TRUE(doc.Open(Url(file), reason));
    EXPECT_EQ(GetU8Field(Config(), kConfigGraphs), 7);
    // The stored 7 acts as 2 graphs, and 2 times 4 gives the 8 voices; the record itself still
    // reads 7.
    EXPECT_EQ(doc.Simulator().GraphCount(), 2u);
    EXPECT_EQ(doc.VoiceCount(), 8u);
    Menus menus;
    LMenuItem* four = menus.Add("cVoices", "4");
    LMenuItem* eight = menus.Add("cVoices", "8");
    Refresh(menus);
    EXPECT_TRUE(eight->IsMarked());
    EXPECT_FALSE(four->IsMarked());
    EXPECT_FALSE(doc.IsModified());
    CloseDoc();
    EXPECT_EQ(ReadBytes(file), bytes);
}

// ---- The window's place --------------------------------------------------------------------

TEST_F(SetDocTest, TheStoredWindowRectangleIsUsedWhenItIsOneAndKeptOnScreen)
{
    LDisplayList displays;
    const CLRect screen = displays.DisplayBounds(displays.DisplayAt(0));
    ASSERT_FALSE(screen.IsEmpty());
    {
        // Left not before right: not a rectangle, the window keeps the place it takes.
        CTXsDoc& doc = MakeDoc({500, 100, 500, 400});
        // Left and right are both 500, so the width is 0. A window placed by it would start at
        // 500, which the next check excludes.
        const CLRect rect = doc.MainWindow()->GetWindowRect();
        EXPECT_NE(rect.mLeft, 500);
        CloseDoc();
    }
    {
        // Offsets are taken from the first display's corner, so the rectangle lies near that
        // corner wherever the display sits. Its size is 760 - 60 = 700 by 570 - 70 = 500.
        const CPrefRect stored{screen.mLeft + 60, screen.mTop + 70, screen.mLeft + 760,
                               screen.mTop + 570};
        CTXsDoc& doc = MakeDoc(stored);
        const CLRect rect = doc.MainWindow()->GetWindowRect();
        EXPECT_EQ(rect.mLeft, stored.mLeft);
        EXPECT_EQ(rect.mTop, stored.mTop);
        EXPECT_EQ(rect.Width(), 700);
        const CPrefRect moved{rect.mLeft + 5, rect.mTop + 5, rect.mRight + 5, rect.mBottom + 5};
        doc.MainWindow()->SetWindowBounds({moved.mLeft, moved.mTop, moved.mRight, moved.mBottom},
                                          nullptr);
        // Fetched before CloseDoc, since doc is a dangling reference afterwards while the record
        // stays in the preferences.
        CRecord* ref = doc.DocRef();
        CloseDoc();
        EXPECT_EQ(GetRectField(ref, kPrefDocWindow), moved) << "the place was not kept";
    }
    {
        // Far off every screen: brought back so that its left and top edges show.
        CTXsDoc& doc = MakeDoc({2000000000, 2000000000, 2000000700, 2000000500});
        // The stored edges are close to the top of the 32-bit range, 2147483647, yet their
        // differences are still 700 and 500. Only the place may change, so the size is checked as
        // well.
        const CLRect rect = doc.MainWindow()->GetWindowRect();
        EXPECT_LT(rect.mLeft, screen.mRight);
        EXPECT_LT(rect.mTop, screen.mBottom);
        EXPECT_GE(rect.mLeft, screen.mLeft);
        EXPECT_GE(rect.mTop, screen.mTop);
        EXPECT_EQ(rect.Width(), 700);
        EXPECT_EQ(rect.Height(), 500);
        CloseDoc();
    }
}

}  // namespace

namespace {

// What the set window shows of a small set, saved as an artefact: the control strip, the
// parts at the centre of the view and the bars spanning the diagram.
TEST_F(SetDocTest, TheSetWindowShowsTheOpenedSetAtTheCentreOfItsView)
{
    const fs::path file = mFolder / "shown.txs";
    {
        // The set is built and saved by one document and shown by another, so the window is seen
        // as it stands after opening a file, not after edits.
        CTXsDoc& doc = MakeDoc();
        CRecord* kbd = AddPart(kPartTypeKBD0, -300, -40);
        CRecord* vco = AddPart(kPartTypeVCO0, -60, -40);
        AddPart(kPartTypeLPF0, 160, 0);
        ASSERT_TRUE(ConnectParts(Set(), &doc, GetU32Field(kbd, kPartId), 0,
                                 GetU32Field(vco, kPartId), 0, nullptr));
        ASSERT_TRUE(doc.SaveTo(Url(file)));
        CloseDoc();
    }
    CTXsDoc& doc = MakeDoc();
    LStr reason;
    ASSERT_TRUE(doc.Open(Url(file), reason));
    // Pending window events are handled first, so the sizes and the picture below are taken from a
    // settled layout.
    testsupport::ProcessEvents();
    CTXsWin& window = *doc.MainWindow();
    CTXsView& view = window.View();
    const CLRect extent = view.Extent();
    EXPECT_FALSE(extent.IsEmpty());
    // The scroll position is the midpoint of the extent: edges at -300 and 260, for example, would
    // give -20.
    EXPECT_EQ(view.Scroll().mX, (extent.mLeft + extent.mRight) / 2);
    EXPECT_EQ(view.Scroll().mY, (extent.mTop + extent.mBottom) / 2);
    EXPECT_GT(view.Rect().Width(), 300);
    EXPECT_GT(view.Rect().Height(), 200);
    // The bars span the diagram's extent.
    EXPECT_LE(window.HorizontalBar().Minimum(), extent.mLeft);
    EXPECT_GE(window.HorizontalBar().Maximum(), extent.mRight);
    // Bars and view lie inside the window's content, the bars along its edges.
    const CLRect content = window.GetWindowRect();
    const CLRect& hbar = window.HorizontalBar().Rect();
    EXPECT_GT(hbar.Height(), 0);
    // The bar's rectangle counts from the window's own left edge while GetWindowRect is in screen
    // coordinates, so the right edge is compared with the width and not with mRight.
    EXPECT_EQ(window.VerticalBar().Rect().mRight, content.Width());
    QWidget* widget = PlatformWindowAccess::Widget(window.Window()->Native());
    const QImage shot = widget->grab().toImage();
    SaveArtifact(PlatformImageAccess::Make(shot), "set-window");
}

}  // namespace
