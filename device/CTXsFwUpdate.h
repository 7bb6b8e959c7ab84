#pragma once

// The firmware update: the firmware image the application carries, and the update of a
// device with it.
//
// The package is the 'TRAW' resource "tvkexec" (none is bundled; a build may be given one).
// It is at least 9 bytes long; its last 8 bytes are a trailer that is not read, and the bytes
// before are one LZSS stream (LLzssReader) of items, each opened by a type byte:
//   2  a NUL-terminated text (skipped);
//   3  a 24-byte record (skipped; cut short, the package holds no image);
//   4  4 bytes, a NUL-terminated name, 8 bytes, then the image (an ELF file) up to the end;
//   anything else (also the end of the stream) ends the package without an image.
// Items 2 and 3 may come in any number and order before item 4. The image is the payload; it
// is empty when the resource is missing, too short or holds no item 4, and the application
// offers the update only while it is not.
//
// UpdateDeviceFirmware, once the user has chosen the device:
//   1. reads "/sys/TavrixCore" while the reading dialog (text kFwTextReading) waits; its
//      version is shown as the devid version when it is an image of device type 17, else "?";
//   2. the payload's version is its devid version, or "0";
//   3. asks the version dialog with both texts; anything but OK ends the update;
//   4. while the uploading dialog (text kFwTextUploading) waits: writes the payload to
//      "/sys/TavrixCore1" with the file mode 0755 ("perm" 0x1ED); then the dialog can no longer
//      be cancelled; renames it over "/sys/TavrixCore" ("/.cmd/fmmv" "//" source "//" target);
//      reads "/.cmd/fsflush"; writes "/.cmd/restart" — each only after the one before was done.
// Messages: a refused or failed rename shows kFwTextRenameFailed (the device keeps running its
// old image and is neither flushed nor restarted); a restart sent shows kFwTextUpdated; every
// other end is silent.
//
// Main thread only.

#include "device/CDeviceOpResult.h"
#include "foundation/LArray.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class CDevStatusPoller;
class LByteStream;
class LResSource;
class CTransferWaiter;
struct CDeviceLink;

inline constexpr char kFirmwarePackageName[] = "tvkexec"; // 'TRAW'
constexpr u32 kFirmwarePackageType = FourCC("TRAW");

inline constexpr char kFirmwareStrings[] = "TXSFWUPD"; // 'CST#'
enum CFirmwareText : u32 {
    kFwTextReading = 0,      // progress text while reading the device's firmware
    kFwTextUploading = 1,    // progress text while uploading
    kFwTextUpdated = 2,      // message after a successful update
    kFwTextRenameFailed = 3, // message when the device did not take the new image
};

inline constexpr char kDeviceFirmwareFile[] = "/sys/TavrixCore";
inline constexpr char kDeviceFirmwareUpload[] = "/sys/TavrixCore1";
inline constexpr char kDeviceRenameCmd[] = "/.cmd/fmmv";
constexpr u32 kFirmwareFileMode = 0755;

// Decodes a package of size bytes at the stream's start into payload (emptied first); true
// when it held an image.
bool ParseFirmwarePackage(LByteStream& package, u64 size, LArrayOf<u8>& payload);

// The rename command of the device: "/.cmd/fmmv//" source "//" target.
LStr DeviceRenameCommand(const char* source, const char* target);

class CTXsFwUpdate {
public:
    // Loads the package from source (null: the program's resource chain) and unpacks it.
    // poller: the devices to choose from (not owned).
    explicit CTXsFwUpdate(CDevStatusPoller* poller, LResSource* source = nullptr);
    CTXsFwUpdate(const CTXsFwUpdate&) = delete;
    CTXsFwUpdate& operator=(const CTXsFwUpdate&) = delete;

    CDevStatusPoller* Poller() const { return mPoller; }
    const LArrayOf<u8>& Payload() const { return mPayload; }
    bool HasPayload() const { return mPayload.Count() != 0; }

private:
    CDevStatusPoller* mPoller; // not owned
    LArrayOf<u8> mPayload;
};

// The version dialog: shows the device's and the new version texts; true for OK.
using CFirmwareVersionDialog = bool (*)(void* context, const LStr& deviceVersion,
                                        const LStr& newVersion);

CDeviceOpResult UpdateDeviceFirmware(const CTXsFwUpdate& update, const CDeviceLink& link,
                                     CTransferWaiter& reading, CFirmwareVersionDialog dialog,
                                     void* context, CTransferWaiter& uploading);
