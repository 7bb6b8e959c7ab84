#pragma once

// The application object: the end of every handler chain (an LApplication) and the owner of
// the application-wide services: the asynchronous worker, the preference record tree (its
// second base) bound to the preference store, the user's menu keys, the view preferences
// dialog, the device status poller, the document manager with the set-document factory, and
// the firmware payload.
//
// The preferences are read once when it is made. They are written whenever the application is
// asked to quit (the Quit command, SIGINT, SIGTERM), before the save questions, and when the
// desktop's session manager asks the applications to save, with every
// open set's window rectangle and the list of open sets brought up to date first, so that what
// is written is current however the process then ends; and once more when it goes. Closing the
// last set window quits. A file that cannot be opened is reported here, naming the file and
// the reason, except a set that has gone missing since the last run, which the reopening at
// start passes over silently.
//
// Main thread only.

#include "device/CDevStatusPoller.h"
#include "device/CTXsFwUpdate.h"
#include "document/CRecordRoot.h"
#include "editor/CMenuKeyReg.h"
#include "framework/LApplication.h"
#include "framework/LAsyncLoop.h"
#include "framework/documents/CDocMgr.h"
#include "framework/documents/PrefsRecordStore.h"

class CTXsDoc;
class CViewPrefsDlg;

// The holder of the application's preference tree.
class CTXsAppRoot : public CRecordRoot {
public:
    explicit CTXsAppRoot(CRecord* root) : CRecordRoot(root) {}
    ~CTXsAppRoot() override;
};

class CTXsApp : public LApplication, public CTXsAppRoot {
public:
    CTXsApp();
    ~CTXsApp() override;

    LEvent HandleEvent(LEvent event) override;

    // The document factory of the document manager (context: the application).
    static i32 NewDocument(void* app, CDocRequest& request);

    // Brings the window rectangles and the open documents into the preference tree and
    // writes it to the store; false when it could not be stored.
    bool WritePrefs();
    // "cMidiIn": the MIDI input choice, kept as "midiin" in the preferences when confirmed.
    void ChooseMidiInput();

    CDocMgr& DocMgr() { return *mDocMgr; }
    CDevStatusPoller& Poller() { return *mPoller; }
    LAsyncLoop& Worker() { return mWorker; }
    CRecord* Prefs() const { return Root(); }
    CMenuKeyReg& MenuKeys() { return mMenuKeys; }
    // The view preferences dialog once "LStdCmd_ViewPref" made it, else null.
    CViewPrefsDlg* ViewPrefsDialog() const { return mViewPrefsDlg; }
    // "LStdCmd_ViewPref": the dialog, made on first use and kept to the end.
    void ShowViewPrefs();

private:
    i32 OnDocRequest(CDocRequest& request);
    static void OnSessionSave(void* app);
    void ReportOpenFailure(const CDocRequest& request);
    void EnableMenus(LEvent& event);
    // "cDevSetn" and (firmware) "cUpdFw": the device choice, then the operation.
    void RunDeviceCommand(bool firmware);
    CTXsDoc* DocAt(u32 index) const;

    LAsyncLoop mWorker;
    LPrefsRecordBinding mBinding;
    CMenuKeyReg mMenuKeys{this};
    CDevStatusPoller* mPoller = nullptr;  // owned
    CDocMgr* mDocMgr = nullptr;           // owned
    CTXsFwUpdate* mFirmware = nullptr;    // owned
    CViewPrefsDlg* mViewPrefsDlg = nullptr;  // owned
    u8 mReopening = 0;    // the reopening of the last run's sets is under way
    u8 mClosingLast = 0;  // the last set window is closing
};

// The application's preference holder while the application exists, else null.
extern CRecordRoot* gTXsPrefsRoot;
