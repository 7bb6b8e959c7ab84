/*
 * Lets the user pick a device, then runs one device operation behind progress dialogs and reports
 * how it ended. The chooser functions turn a dialog selection into a serial number and an address
 * through the poller. Each Run function keeps its progress dialogs in an inner block, passes them
 * to the operation, and calls Shown once that block has ended. Operations with a question in the
 * middle also get a callback and a CQuestionContext, through which the callback reaches the owner
 * and the reading dialog.
 */
#include "editor/DeviceCommands.h"

#include "device/CDevStatusPoller.h"
#include "device/CTXsFwUpdate.h"
#include "device/DevicePrefs.h"
#include "device/SettingsTransfer.h"
#include "device/TftpFileOps.h"
#include "editor/CFwUpdVerDlg.h"
#include "editor/CTXsDevSetnDlg.h"
#include "editor/CTXsTfrDlg.h"
#include "editor/CTransferProgress.h"
#include "editor/ShowMessageDialog.h"

namespace {

// What a question asked in the middle of an operation needs: its owner, and the progress
// dialog to take off the screen first.
struct CQuestionContext {
    LHandler* mOwner;
    CTransferProgress* mReading;
};

// Called back by EditDevicePrefs; context must be the CQuestionContext that RunDevicePrefs passed
// along with this function, as the cast is unchecked.
bool AskSettings(void* context, u32 shown, u32* chosen)
{
    auto* question = static_cast<CQuestionContext*>(context);
    question->mReading->Close();
    return AskDeviceSettings(question->mOwner, shown, chosen);
}

bool AskVersion(void* context, const LStr& deviceVersion, const LStr& newVersion)
{
    auto* question = static_cast<CQuestionContext*>(context);
    question->mReading->Close();
    return AskFirmwareUpdate(question->mOwner, deviceVersion, newVersion);
}

// Returns the result it was given, so a Run function can report and return in one statement.
CDeviceOpResult Shown(LHandler* owner, const CDeviceOpResult& result)
{
    ShowDeviceOpMessage(owner, result);
    return result;
}

}  // namespace

// Runs the same dialog without a serial number to preselect and drops the chosen one, as only the
// address is wanted.
bool ChooseDevice(LHandler* owner, const CDevStatusPoller& poller, u32 mode, u8 (&address)[16])
{
    LStr serial;
    return ChooseSetDevice(owner, poller, LStr(), mode, serial, address);
}

bool ChooseSetDevice(LHandler* owner, const CDevStatusPoller& poller, const LStr& devser,
                     u32 mode, LStr& serial, u8 (&address)[16])
{
    CTXsTfrDlg dialog(owner, nullptr, mode);
    dialog.SetDevices(poller);
    dialog.SelectDevice(devser);
    if (dialog.DoModal() != i32(LModalDialog::kDefault))
        return false;
    const LStr chosen = dialog.SelectedSerial();
    if (chosen.IsEmpty() || !poller.FindAddress(chosen, address))
        return false;
    // Assigned only once the address is found, so a cancelled or failed choice leaves the caller's
    // serial as it was.
    serial = chosen;
    return true;
}

CDeviceOpResult RunWriteSet(LHandler* owner, const CDeviceLink& link, const CRecord* dsgn)
{
    CDeviceOpResult result;
    {
        // The block destroys the progress dialog before Shown puts up the message.
        CTransferProgress progress(owner, kTransferStrings, kTfrTextWriting);
        result = WriteSetToDevice(link, progress, dsgn);
    }
    return Shown(owner, result);
}

CDeviceOpResult RunReadSet(LHandler* owner, const CDeviceLink& link, CRecord* dsgn,
                           LHandler* undoContext)
{
    CDeviceOpResult result;
    {
        CTransferProgress progress(owner, kTransferStrings, kTfrTextReading);
        result = ReadSetFromDevice(link, progress, dsgn, undoContext);
    }
    return Shown(owner, result);
}

CDeviceOpResult RunDevicePrefs(LHandler* owner, const CDeviceLink& link)
{
    CDeviceOpResult result;
    {
        CTransferProgress reading(owner, kTransferStrings, kTfrTextReading);
        CTransferProgress writing(owner, kTransferStrings, kTfrTextWriting);
        // Holds pointers only, so it is declared after the dialog it points to and lives until the
        // operation returns.
        CQuestionContext question{owner, &reading};
        result = EditDevicePrefs(link, reading, &AskSettings, &question, writing);
    }
    return Shown(owner, result);
}

CDeviceOpResult RunFirmwareUpdate(LHandler* owner, const CTXsFwUpdate& update,
                                  const CDeviceLink& link)
{
    CDeviceOpResult result;
    {
        CTransferProgress reading(owner, kFirmwareStrings, kFwTextReading);
        CTransferProgress uploading(owner, kFirmwareStrings, kFwTextUploading);
        CQuestionContext question{owner, &reading};
        result = UpdateDeviceFirmware(update, link, reading, &AskVersion, &question, uploading);
    }
    return Shown(owner, result);
}
