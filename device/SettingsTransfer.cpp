/*
 * Moves two subrecords of a document, the set and the programs, to and from a device. Each
 * direction runs its steps on one client and carries a single result code from step to step, going
 * on only while it is kTftpOpDone; Outcome then turns a code into a message or a silent result. A
 * read fills detached records first and touches the document only after both have arrived.
 */
#include "device/SettingsTransfer.h"

#include "device/TftpFileOps.h"
#include "document/CDsgnRecord.h"
#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CRecordClass.h"
#include "document/CSetRecords.h"
#include "document/CUndoGroup.h"
#include "foundation/LBufStream.h"
#include "framework/LRunLoopHost.h"

namespace {

// Ties making the client to setting its timings, so that the link's clocks are in force before the
// first session opens.
struct CTransferClient {
    explicit CTransferClient(const CDeviceLink& link) : mClient(LRunLoopHost::Main(), 0)
    {
        mClient.SetTimings(link.mTimings);
    }
    CTftpClient mClient;
};

CDeviceOpResult Outcome(u32 result, u32 failedText)
{
    return result == kTftpOpFailed
               ? CDeviceOpResult::Message(result, kTransferStrings, failedText)
               : CDeviceOpResult::Silent(result);
}

// Deletes a detached record when the scope ends, unless it was handed on.
struct COwnedRecord {
    explicit COwnedRecord(CRecord* record) : mRecord(record) {}
    ~COwnedRecord() { DeleteRecord(mRecord); }
    // Clears the pointer before giving it away; otherwise the destructor would delete a record
    // that now belongs to the document.
    CRecord* Release()
    {
        CRecord* record = mRecord;
        mRecord = nullptr;
        return record;
    }
    CRecord* mRecord;
};

} // namespace

CDeviceOpResult WriteSetToDevice(const CDeviceLink& link, CTransferWaiter& waiter,
                                 const CRecord* dsgn)
{
    const CRecord* set = GetSubRecord(dsgn, kDsgnSet);
    const CRecord* programs = GetSubRecord(dsgn, kDsgnPrograms);
    CTransferClient own(link);
    CTftpClient& client = own.mClient;
    u32 result = TftpPutRecord(client, link, waiter, kDeviceSetFile, set);
    if (result == kTftpOpDone)
        result = TftpPutRecord(client, link, waiter, kDeviceProgramsFile, programs);
    if (result == kTftpOpDone) {
        // The flush is a file read whose content does not matter, so it goes into an array that is
        // thrown away. Only the result code decides whether the two commands follow.
        LArrayOf<u8> dropped;
        LBufStream sink;
        sink.InitOnArray(dropped);
        result = TftpGetToSink(client, link, waiter, kDeviceFlushCmd, sink);
    }
    if (result == kTftpOpDone)
        result = TftpPutRecord(client, link, waiter, kDeviceSetCmd, set);
    if (result == kTftpOpDone)
        result = TftpPutRecord(client, link, waiter, kDeviceProgramsCmd, programs);
    return Outcome(result, kTfrTextWriteFailed);
}

CDeviceOpResult ReadSetFromDevice(const CDeviceLink& link, CTransferWaiter& waiter,
                                  CRecord* dsgn, LHandler* undoContext)
{
    COwnedRecord set(NewRecord(FindRecordClass(kFamilyYTVX, kKindTVXS)));
    COwnedRecord programs(NewRecord(FindRecordClass(kFamilyYTVX, kKindPRGS)));
    // Checked before a client exists, so the device is not contacted when there is nowhere to put
    // the answer. If just one record could be made, its owner deletes it here.
    if (!dsgn || !set.mRecord || !programs.mRecord)
        return Outcome(kTftpOpFailed, kTfrTextReadFailed);
    CTransferClient own(link);
    u32 result = TftpGetRecord(own.mClient, link, waiter, kDeviceSetFile, set.mRecord);
    if (result == kTftpOpDone)
        result = TftpGetRecord(own.mClient, link, waiter, kDeviceProgramsFile, programs.mRecord);
    if (result != kTftpOpDone)
        return Outcome(result, kTfrTextReadFailed);
    // Opened only after both reads succeeded, so a failed read leaves no undo step behind. It
    // lives to the end of the function and so spans both replacements.
    CUndoGroup step(undoContext);
    SetSubRecord(dsgn, undoContext, kDsgnSet, set.Release());
    SetSubRecord(dsgn, undoContext, kDsgnPrograms, programs.Release());
    return CDeviceOpResult::Silent(kTftpOpDone);
}
