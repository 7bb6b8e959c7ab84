/*
 * Builds the application's services over one preference tree, routes events through them and saves
 * the tree when the process may end. The constructor loads the tree first, because the document
 * manager, the view preferences and the menu keys are set up from its records. HandleEvent offers
 * an event to the menu keys, then to the document manager, then to the application's own commands,
 * and passes on what is left to the base class. The document manager calls back through
 * NewDocument to make documents and to tell of closings and failed opens; mReopening and
 * mClosingLast carry state from one such step to the next.
 */
#include "editor/CTXsApp.h"

#include "document/CPrefRecords.h"
#include "document/CRecord.h"
#include "document/PrefValues.h"
#include "document/RecordClasses.h"
#include "device/TftpFileOps.h"
#include "document/Params.h"
#include "editor/CAboutDialog.h"
#include "editor/CMacMidiInputDialog.h"
#include "editor/CTXsDoc.h"
#include "editor/CViewPrefs.h"
#include "editor/CViewPrefsDlg.h"
#include "editor/DeviceCommands.h"
#include "editor/DocPrompts.h"
#include "foundation/LRefArray.h"
#include "foundation/VolumeUrl.h"
#include "framework/CExtCmd.h"
#include "framework/LEventNames.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LResSource.h"
#include "framework/LStdCmds.h"
#include "framework/LStrListRes.h"
#include "framework/documents/DocList.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformSessionSave.h"

#include <new>

CRecordRoot* gTXsPrefsRoot = nullptr;

namespace {

constexpr const char* kCmdMidiIn = "cMidiIn";
constexpr const char* kCmdDevSettings = "cDevSetn";
constexpr const char* kCmdUpdateFirmware = "cUpdFw";

LRefOf<LStrListHolder> LoadList(const char* name)
{
    LRefOf<LStrListHolder> list;
    LoadStrList(list, FourCC("CST#"), LResId(name));
    return list;
}

bool FileExists(const LStr& url)
{
    // A status other than kOk counts as absent, so a file that is there but cannot be queried is
    // also taken as gone.
    PlatformItemInfo info;
    return PlatformStat(VolumeUrlToPosixPath(url.CStr()).CStr(), info, true) ==
           PlatformFsStatus::kOk;
}

CRecord* NewPrefs()
{
    // This runs while the CTXsAppRoot base is being built, before the members of CTXsApp exist.
    // The classes are registered first so that they are known when the first record is made.
    RegisterDocumentRecordClasses();
    return NewPrefRecord();
}

}  // namespace

CTXsAppRoot::~CTXsAppRoot() = default;

CTXsApp::CTXsApp()
    : CTXsAppRoot(NewPrefs()),
      mWorker(MainLoop().NewAsyncSignal(LAsyncLoop::MainThreadHook, &mWorker))
{
    LoadPrefsRecord(mBinding, this, LStr(), &gTXsPrefsRoot);
    // A failed allocation leaves null, which EnableMenus and RunDeviceCommand test for. The
    // firmware object and the documents are handed this pointer, so it is made before them.
    mPoller = new (std::nothrow) CDevStatusPoller(this);

    LRefArray fileTypes;
    const LRefOf<LStrListHolder> types = LoadList("TVXFFLT");
    for (u32 i = 0; i < GetStrListCount(types); ++i)
        fileTypes.InsertAt(fileTypes.Count(), GetStrListString(types, i));
    mDocMgr = new (std::nothrow) CDocMgr(Root(), fileTypes, this, &NewDocument);
    mFirmware = new (std::nothrow) CTXsFwUpdate(mPoller);
    CViewPrefs::SetRecord(GetSubRecord(Root(), kPrefView));
    mMenuKeys.Load(Root(), kPrefMenuKeys);
    // Registered last, so that a save request finds the document manager and the loaded menu keys
    // in place.
    PlatformSetSessionSaveHandler(this, &OnSessionSave);
}

void CTXsApp::OnSessionSave(void* app)
{
    static_cast<CTXsApp*>(app)->WritePrefs();
}

CTXsApp::~CTXsApp()
{
    // Taken out first: a session save during the teardown would otherwise run WritePrefs on
    // objects already deleted.
    PlatformSetSessionSaveHandler(nullptr, nullptr);
    mMenuKeys.Save(Root(), kPrefMenuKeys);
    delete mViewPrefsDlg;
    mViewPrefsDlg = nullptr;
    delete mFirmware;
    mFirmware = nullptr;
    // The documents store their window rectangles and open state as they go.
    delete mDocMgr;
    mDocMgr = nullptr;
    // Goes after the firmware object and the document manager, since the firmware object and the
    // documents hold this pointer.
    delete mPoller;
    mPoller = nullptr;
    // Has to follow the deletion of the documents and the menu key save, which put their last
    // values into the tree.
    SavePrefsRecord(mBinding);
    // The view preferences' record goes with the holder.
    CViewPrefs::SetRecord(nullptr);
    if (gTXsPrefsRoot == this)
        gTXsPrefsRoot = nullptr;
}

CTXsDoc* CTXsApp::DocAt(u32 index) const
{
    // The downcast holds because the factory, in the kMake case of OnDocRequest, makes nothing but
    // CTXsDoc objects.
    return static_cast<CTXsDoc*>(mDocMgr ? mDocMgr->DocAt(index) : nullptr);
}

bool CTXsApp::WritePrefs()
{
    if (mDocMgr) {
        // The old open marks are cleared before the documents still in the manager are marked
        // again; otherwise a set closed since the last write would stay listed as open.
        ClearAllDopn(Root());
        for (u32 i = 0; i < mDocMgr->DocCount(); ++i) {
            CTXsDoc* doc = DocAt(i);
            doc->StoreWindowPlace();
            SetDocRefOpen(doc->DocRef(), true);
        }
    }
    mMenuKeys.Save(Root(), kPrefMenuKeys);
    return SavePrefsRecord(mBinding);
}

i32 CTXsApp::NewDocument(void* app, CDocRequest& request)
{
    return static_cast<CTXsApp*>(app)->OnDocRequest(request);
}

// Closing the last window takes two calls: kLastClosing sets the flag, and a later kChanged with a
// count of 0 clears it and quits. A count of 0 without the flag does not quit. The return value is
// 0 even when kMake runs out of memory; that shows as a null mResult.
i32 CTXsApp::OnDocRequest(CDocRequest& request)
{
    switch (request.mCode) {
    case CDocRequest::kMake:
        request.mResult = new (std::nothrow) CTXsDoc(this, &mWorker, mPoller, request.mDocRef);
        return 0;
    case CDocRequest::kLastClosing:
        mClosingLast = 1;
        return 0;
    case CDocRequest::kChanged:
        if (request.mCount == 0 && mClosingLast) {
            mClosingLast = 0;
            MainLoop().Quit();
        }
        return 0;
    case CDocRequest::kOpenFailed:
        ReportOpenFailure(request);
        return 0;
    default:
        return 0;
    }
}

void CTXsApp::ReportOpenFailure(const CDocRequest& request)
{
    // A set of the last run that has gone since is passed over.
    if (mReopening && !FileExists(request.mPath))
        return;
    DocPrompts().mShowMessage(nullptr,
                              FileMessageText(kMsgOpenFailed, request.mPath, request.mReason));
}

void CTXsApp::EnableMenus(LEvent& event)
{
    auto* bar = static_cast<LMenuBar*>(event.mSender);
    bar->EnableCommand(LStdCmd_Quit);
    bar->EnableCommand(LStdCmd_About);
    bar->EnableCommand(LStdCmd_MenuKey);
    bar->EnableCommand(LStdCmd_ViewPref);
    // With a serial device but no firmware payload, the settings command is enabled and the update
    // command is not.
    if (mPoller && mPoller->HasSerialDevice()) {
        bar->EnableCommand(kCmdDevSettings);
        if (mFirmware && mFirmware->HasPayload())
            bar->EnableCommand(kCmdUpdateFirmware);
    }
    // mDocMgr needs no test here, because HandleEvent returns before calling this method when
    // there is no manager.
    if (LMenu* windows = bar->FindMenu("WINDOW"))
        mDocMgr->UpdateDocMenu(windows, 0);
    bar->EnableCommand(kCmdMidiIn);
}

void CTXsApp::ShowViewPrefs()
{
    // After a failed allocation the pointer is still null, so the next use of the command tries
    // again.
    if (!mViewPrefsDlg)
        mViewPrefsDlg = new (std::nothrow) CViewPrefsDlg(this);
    if (mViewPrefsDlg)
        mViewPrefsDlg->Show();
}

void CTXsApp::ChooseMidiInput()
{
    CRecord* misc = GetSubRecord(Root(), kPrefMisc);
    const LStr stored = GetParamStringOr(misc, kPrefMidiIn, "");
    LStr chosen;
    // misc is tested first, so without that record the question is not put at all.
    if (misc && AskMidiInput(this, stored, chosen))
        SetParam(misc, nullptr, kPrefMidiIn, chosen);
}

void CTXsApp::RunDeviceCommand(bool firmware)
{
    // The conditions of EnableMenus are tested again, since the device may have gone between the
    // opening of the menu and the choice.
    if (!mPoller || !mPoller->HasSerialDevice())
        return;
    if (firmware && (!mFirmware || !mFirmware->HasPayload()))
        return;
    u8 address[16] = {};
    if (!ChooseDevice(this, *mPoller, 0, address))
        return;
    const CDeviceLink link = CDeviceLink::To(address);
    if (firmware)
        RunFirmwareUpdate(this, *mFirmware, link);
    else
        RunDevicePrefs(this, link);
}

LEvent CTXsApp::HandleEvent(LEvent event)
{
    if (mMenuKeys.HandleEvent(event)) {
        LEvent::Consume(event);
        return event;
    }
    // The code below uses mDocMgr without further tests, so without a manager just the base class
    // handles the event.
    if (!mDocMgr)
        return LApplication::HandleEvent(event);
    if (event.Is(CExtCmd_Open) && event.mSender) {
        auto* command = static_cast<CExtCmd*>(event.mSender);
        // An open command without files stands for the reopening of the last run's sets. The flag
        // is up just during the manager's call, where ReportOpenFailure reads it, so a file the
        // user names later is reported even when it is missing.
        mReopening = command->FileCount() == 0 ? 1 : 0;
        mDocMgr->HandleEvent(event);
        mReopening = 0;
        // Every file refused: an untitled set, so that a window (and its menus) is there.
        if (mDocMgr->DocCount() == 0)
            mDocMgr->OpenFile(LStr());
        LEvent::Consume(event);
        return event;
    }
    if (mDocMgr->HandleEvent(event)) {
        LEvent::Consume(event);
        return event;
    }
    if (event.Is(LMenuBar_Ready) && event.mSender) {
        // The event is not consumed: the base class still gets it once the commands are enabled.
        EnableMenus(event);
        return LApplication::HandleEvent(event);
    }
    if (event.Is(LMenuItem_Selected) && event.mSender) {
        auto* item = static_cast<LMenuItem*>(event.mSender);
        if (item->HasCommand(LStdCmd_Quit)) {
            // This just asks the loop to end. Saving and the save questions wait for the
            // CMainLoopBase_Quit event below, which the closing of the last window reaches as
            // well.
            MainLoop().Quit();
            LEvent::Consume(event);
            return event;
        }
        if (item->HasCommand(LStdCmd_MenuKey)) {
            mMenuKeys.Run();
            LEvent::Consume(event);
            return event;
        }
        if (item->HasCommand(LStdCmd_ViewPref)) {
            ShowViewPrefs();
            LEvent::Consume(event);
            return event;
        }
        if (item->HasCommand(LStdCmd_About)) {
            CAboutDialog about(this, LStr());
            about.DoModal();
            LEvent::Consume(event);
            return event;
        }
        if (item->HasCommand(kCmdMidiIn) || item->HasCommand(kCmdDevSettings) ||
            item->HasCommand(kCmdUpdateFirmware)) {
            if (item->HasCommand(kCmdMidiIn))
                ChooseMidiInput();
            else
                RunDeviceCommand(item->HasCommand(kCmdUpdateFirmware));
            LEvent::Consume(event);
            return event;
        }
        return LApplication::HandleEvent(event);
    }
    if (event.Is(CMainLoopBase_Quit) && event.mSender == &MainLoop()) {
        // Written before the questions, while the open sets are still in the manager and can be
        // listed. If CanCloseAll refuses, the event is consumed and the base class does not see
        // it.
        WritePrefs();
        if (!mDocMgr->CanCloseAll()) {
            LEvent::Consume(event);
            return event;
        }
    }
    return LApplication::HandleEvent(event);
}
