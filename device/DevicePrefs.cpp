/*
 * Runs a read, ask and write-back cycle on one record of a device. The bytes of the answer are
 * parsed into a detached record held by a CRecordRoot, the dialog callback picks a new value for
 * it, and the record is serialized into the same byte buffer, which both writes then send.
 */
#include "device/DevicePrefs.h"

#include "device/TftpFileOps.h"
#include "document/CPrfsRecord.h"
#include "document/CRecordReader.h"
#include "document/CRecordRoot.h"
#include "document/RecordChunkWriter.h"
#include "document/RunStateRecords.h"
#include "foundation/LBufStream.h"

u32 ShownMidiChannel(const CRecord* prfs)
{
    return u32(GetPrfsMidiChannel(prfs)) + 1;
}

void SetShownMidiChannel(CRecord* prfs, u32 shown)
{
    // The mask keeps the result in one byte: 16 is passed on as 15, and 0 would wrap round and be
    // passed on as 255.
    SetPrfsMidiChannel(prfs, (shown - 1) & 0xFF);
}

CDeviceOpResult EditDevicePrefs(const CDeviceLink& link, CTransferWaiter& reading,
                                CDevicePrefsDialog dialog, void* context,
                                CTransferWaiter& writing)
{
    LArrayOf<u8> buffer;
    u32 result = kTftpOpFailed;
    if (!TftpGetBuffer(reading, link, kDevicePrefsCmd, buffer, &result))
        return CDeviceOpResult::Silent(result);

    CRecordRoot holder(NewPrfsRecord());
    if (!holder.Root())
        return CDeviceOpResult::Silent(kTftpOpFailed);
    if (buffer.Count() != 0) {
        LBufStream stream;
        stream.InitOnBuffer(buffer.Data(), buffer.Count());
        if (ReadRecordRoot(stream, holder) != kRecordReadComplete)
            return CDeviceOpResult::Silent(kTftpOpFailed);
    }

    u32 chosen = 0;
    if (!dialog(context, ShownMidiChannel(holder.Root()), &chosen))
        return CDeviceOpResult::Silent(kTftpOpCancelled);
    SetShownMidiChannel(holder.Root(), chosen);
    buffer.SetCount(0);
    {
        LBufStream stream;
        stream.InitOnArray(buffer);
        if (!WriteRecordStream(stream, holder.Root()))
            return CDeviceOpResult::Silent(kTftpOpFailed);
    }
    // The chain stops at the first step that fails, and result then holds that step's code. The
    // return value of the last write is not needed, because its code lands in result too.
    if (TftpPutBuffer(writing, link, kDevicePrefsFile, buffer, 0, &result) &&
        DeviceFsFlush(writing, link, &result))
        TftpPutBuffer(writing, link, kDevicePrefsCmd, buffer, 0, &result);
    return CDeviceOpResult::Silent(result);
}
