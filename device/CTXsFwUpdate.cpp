/*
 * Unpacks the firmware image carried in an application resource and installs it on a device over
 * TFTP. Constructing CTXsFwUpdate decodes the package once into mPayload, and an empty payload is
 * the sign that there is nothing to install. UpdateDeviceFirmware shows both versions through the
 * dialog, uploads under a second file name and then renames that over the running file, so a
 * broken upload leaves the old image in place. Each device step after the dialog runs only if the
 * one before it succeeded, and the outcome travels back as a CDeviceOpResult.
 */
#include "device/CTXsFwUpdate.h"

#include "device/CElfReader.h"
#include "device/CTransferWaiter.h"
#include "device/TftpFileOps.h"
#include "foundation/LBufStream.h"
#include "foundation/LLzssReader.h"
#include "foundation/LStrBuilder.h"
#include "foundation/NumberText.h"
#include "framework/LResBlob.h"

namespace {

constexpr u32 kTrailerSize = 8;
constexpr u32 kRecordItemSize = 24;

enum : u8 {
    kItemText = 2,
    kItemRecord = 3,
    kItemImage = 4,
};

// Skips n decoded bytes; false when the stream ends first.
bool Skip(LLzssReader& reader, u32 n)
{
    // Sized for the largest part skipped here, a 24-byte record; a longer n of 50 would be read as
    // 24, 24 and 2 bytes.
    u8 scratch[kRecordItemSize];
    while (n > 0) {
        const u32 want = n < sizeof scratch ? n : u32(sizeof scratch);
        if (reader.Read(scratch, want) != want)
            return false;
        n -= want;
    }
    return true;
}

// Skips a NUL-terminated text; false when the stream ends first.
bool SkipText(LLzssReader& reader)
{
    u8 byte = 0;
    while (reader.Read(&byte, 1) == 1) {
        if (byte == 0)
            return true;
    }
    return false;
}

// A read-only stream over bytes of the caller's, which the reader never writes.
void InitReadOnly(LBufStream& stream, const LArrayOf<u8>& bytes)
{
    stream.InitOnBuffer(const_cast<u8*>(bytes.Data()), bytes.Count());
}

// The devid version of an image as text; fallback when it has none (or, with a device type
// required, one of another type).
LStr VersionText(const LArrayOf<u8>& image, bool requireOurType, const char* fallback)
{
    LBufStream stream;
    InitReadOnly(stream, image);
    CFwDevId id;
    if (!ReadFirmwareDevId(stream, image.Count(), &id) ||
        (requireOurType && id.mDeviceType != kTavrixDeviceType))
        return LStr(fallback);
    return FormatInt(id.mVersion);
}

} // namespace

bool ParseFirmwarePackage(LByteStream& package, u64 size, LArrayOf<u8>& payload)
{
    // Emptied before any check, so a failing return leaves no image from an earlier call.
    payload.SetCount(0);
    // Also keeps size - kTrailerSize below from wrapping around.
    if (size <= kTrailerSize)
        return false;
    package.Seek(0);
    LLzssReader reader(package, 0, size - kTrailerSize);
    for (;;) {
        switch (reader.ReadByte()) {
        case kItemText:
            // The result can be dropped: after a text cut short, the next type byte is the end of
            // the stream, which the default case turns into false.
            SkipText(reader);
            break;
        case kItemRecord:
            if (!Skip(reader, kRecordItemSize))
                return false;
            break;
        case kItemImage: {
            if (!Skip(reader, 4) || !SkipText(reader) || !Skip(reader, 8))
                return false;
            bool written = false;
            {
                // The inner scope destroys the stream over payload before payload is emptied or
                // counted, so the error flag is copied out first.
                LBufStream out;
                out.InitOnArray(payload);
                reader.ReadAll(out);
                written = !out.HasError();
            }
            // A partly decoded image must not pass for a whole one.
            if (!written)
                payload.SetCount(0);
            return payload.Count() != 0;
        }
        default:
            return false;
        }
    }
}

LStr DeviceRenameCommand(const char* source, const char* target)
{
    LStrBuilder text;
    // The paths bring their own leading slash, so the full text has three in a row:
    // "/.cmd/fmmv///sys/TavrixCore1///sys/TavrixCore".
    text.AppendCStr(kDeviceRenameCmd);
    text.AppendCStr("//");
    text.AppendCStr(source);
    text.AppendCStr("//");
    text.AppendCStr(target);
    return LStr(text.CStr());
}

CTXsFwUpdate::CTXsFwUpdate(CDevStatusPoller* poller, LResSource* source) : mPoller(poller)
{
    LResBlob package(LResId(kFirmwarePackageName), source, kFirmwarePackageType);
    LByteBuf& bytes = package.Buffer();
    LBufStream stream;
    stream.InitOnBuffer(bytes.Data(), bytes.Size());
    // The return value is not needed, since HasPayload answers the same question; the packed bytes
    // go away with the local blob.
    ParseFirmwarePackage(stream, bytes.Size(), mPayload);
}

CDeviceOpResult UpdateDeviceFirmware(const CTXsFwUpdate& update, const CDeviceLink& link,
                                     CTransferWaiter& reading, CFirmwareVersionDialog dialog,
                                     void* context, CTransferWaiter& uploading)
{
    // A device whose firmware cannot be read shows "?"; the user may still update it.
    LArrayOf<u8> running;
    // A failed read needs no branch of its own: VersionText finds no devid in the bytes and yields
    // the fallback.
    TftpGetBuffer(reading, link, kDeviceFirmwareFile, running);
    const LStr deviceVersion = VersionText(running, true, "?");
    const LStr newVersion = VersionText(update.Payload(), false, "0");
    if (!dialog(context, deviceVersion, newVersion))
        return CDeviceOpResult::Silent(kTftpOpCancelled);

    u32 result = kTftpOpFailed;
    if (!TftpPutBuffer(uploading, link, kDeviceFirmwareUpload, update.Payload(),
                       kFirmwareFileMode, &result))
        return CDeviceOpResult::Silent(result);
    // From here on the steps replace the device's firmware file, and a cancel between them would
    // leave the update half done.
    uploading.DisableCancel();
    const LArrayOf<u8> empty;
    const LStr rename = DeviceRenameCommand(kDeviceFirmwareUpload, kDeviceFirmwareFile);
    // A command is sent as a write of an empty file whose name is the command, so its payload and
    // mode carry nothing.
    if (!TftpPutBuffer(uploading, link, rename.CStr(), empty, 0, &result))
        return CDeviceOpResult::Message(result, kFirmwareStrings, kFwTextRenameFailed);
    if (!DeviceFsFlush(uploading, link, &result) || !DeviceRestart(uploading, link, &result))
        return CDeviceOpResult::Silent(result);
    return CDeviceOpResult::Message(kTftpOpDone, kFirmwareStrings, kFwTextUpdated);
}
