// The document manager's Open command on Qt's offscreen platform: the panel starts in the last
// file's folder with the set type, and the file chosen there is opened and becomes the last.

#include "document/CPrefRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/PrefValues.h"
#include "document/RecordClasses.h"
#include "foundation/LRefArray.h"
#include "foundation/VolumeUrl.h"
#include "framework/LEventNames.h"
#include "framework/LMenu.h"
#include "framework/LMenuItem.h"
#include "framework/LStdCmds.h"
#include "framework/documents/CDoc.h"
#include "framework/documents/CDocMgr.h"
#include "framework/documents/DocList.h"
#include "tests/foundation/ScratchDir.h"
#include "tests/support/FileDialogDriver.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The manager gets this object's address as the factory context and every Doc keeps a reference to
// it, so it must outlive both; the test declares it outside the block that holds the manager.
struct Journal {
    std::vector<std::string> mOpened;
    std::vector<u32> mCodes;

    // Notes the code before answering, so mCodes.back() is the last request whatever its kind.
    // Only kMake fills mResult; every code is answered with 0.
    static i32 Factory(void* context, CDocRequest& request)
    {
        auto* journal = static_cast<Journal*>(context);
        journal->mCodes.push_back(request.mCode);
        if (request.mCode == CDocRequest::kMake)
            request.mResult = new Doc(*journal, request.mDocRef);
        return 0;
    }

    class Doc : public CDoc {
    public:
        Doc(Journal& journal, CRecord* ref) : CDoc(nullptr, ref), mJournal(journal) {}
        // Reads nothing from disk, so the one-byte files of the test are enough and the path
        // handed over is all that counts.
        bool Open(const LStr& path, LStr&) override
        {
            mJournal.mOpened.push_back(path.CStr());
            return true;
        }
        Journal& mJournal;
    };
};

TEST(CDocMgrOpenPanelTest, TheFileChosenInTheLastFoldersPanelIsOpenedAndRemembered)
{
    RegisterDocumentRecordClasses();
    ScratchDir scratch;
    const std::filesystem::path dir = std::filesystem::path(scratch.File("x")).parent_path();
    std::ofstream(dir / "old.txs") << "x";
    std::ofstream(dir / "next.txs") << "x";

    CRecordRoot holder(NewPrefRecord());
    // The stored value is the URL of a file, not of its folder; the panel is expected to start in
    // the parent, dir.
    SetLastFolder(holder.Root(), PosixPathToVolumeUrl((dir / "old.txs").c_str()));
    LRefArray types;
    // One entry holds four parts split by line breaks; the test expects the last, "Set", as the
    // text of the panel's type box.
    types.InsertAt(0, LStr("TVXS\nTXSt\ntxs\nSet"));
    Journal journal;
    {
        CDocMgr mgr(holder.Root(), types, &journal, &Journal::Factory);
        LMenu menu(nullptr, "File");
        auto* open = new LMenuItem(&menu);
        open->SetCommand(LStdCmd_Open);
        menu.AppendItem(open);

        std::string folder;
        std::string type;
        // The first function sends the command, the second works the panel. The second captures
        // folder and type by reference because they are compared after the panel has gone.
        testsupport::RunFileDialogDriven(
            [&] { return mgr.HandleEvent(LEvent::Make(LMenuItem_Selected, open, nullptr)); },
            [&](QFileDialog* widget) {
                // Both sides of the later comparison are canonical, since the scratch folder may
                // be reached through a symbolic link.
                folder = QDir(widget->directory()).canonicalPath().toStdString();
                auto* combo = widget->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                // A missing type box gives an empty text, which fails the comparison below instead
                // of dereferencing null.
                type = combo ? combo->currentText().toStdString() : "";
                testsupport::TypeFileName(widget, "next.txs");
            });
        EXPECT_EQ(folder, std::filesystem::canonical(dir).string());
        EXPECT_EQ(type, "Set");
        const std::string chosen = PosixPathToVolumeUrl((dir / "next.txs").c_str()).CStr();
        EXPECT_EQ(journal.mOpened, (std::vector<std::string>{chosen}));
        EXPECT_EQ(mgr.DocCount(), 1u);
        EXPECT_STREQ(GetLastFolder(holder.Root()).CStr(), chosen.c_str());
        EXPECT_EQ(journal.mCodes.back(), u32(CDocRequest::kChanged));
    }
}

} // namespace
