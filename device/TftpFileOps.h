#pragma once

// The device's files as blocking calls. Each call runs one TFTP session (CTftpClient) to the
// device and waits for it in the progress dialog's modal steps (CTransferWaiter), 1000 ms at
// most at a time, so the application stays responsive and the user may cancel:
//
//   1. a session to the device's address, bound to the link's interface; a write carries the
//      option "perm" when a file mode is given;
//   2. until the transfer is done or the session over: one modal step; a result from the
//      dialog cancels (kTftpOpCancelled, the session is closed at once);
//   3. done gives kTftpOpDone (a read's content is delivered only then), else TFTP error
//      code 2 from the device gives kTftpOpRefused, else kTftpOpFailed;
//   4. the session is closed in every case.
//
// Only the device answers: a transfer offered by any other host is refused (the client takes
// the answer to a unicast request only from the address it went to, from any port, and this is
// checked again here). A new transfer starts the content of a read afresh, and only the newest transfer's
// data and result count.
//
// Main thread only.

#include "device/CDeviceOpResult.h"
#include "device/CTftpClient.h"
#include "device/NetAddr.h"
#include "foundation/LArray.h"
#include "foundation/LTypes.h"

struct CRecord;
class CTransferWaiter;
class LByteStream;

// The UDP port of the device's TFTP service.
constexpr u16 kDeviceTftpPort = 61020;
// The longest modal step of the wait.
constexpr u32 kTftpWaitSliceMs = 1000;

// Device command files shared by the operations.
inline constexpr char kDeviceFlushCmd[] = "/.cmd/fsflush";
inline constexpr char kDeviceRestartCmd[] = "/.cmd/restart";

// Where the device operations go.
struct CDeviceLink {
    NetAddr mAddress;        // {the device's IPv6 address, kDeviceTftpPort, IPv6}
    u32 mInterface = 0;      // the sessions' interface (0: the primary one)
    CTftpTimings mTimings;   // the protocol's clocks; tests shorten them

    // The device at address (from the discovery table) on the interface FindDeviceInterface
    // chooses, with the system's clocks.
    static CDeviceLink To(const u8 (&address)[16]);
};

// What one file operation shares with its session callback.
struct CTftpTransferStatus {
    const LArrayOf<u8>* mSource = nullptr; // not owned: what a write sends
    LArrayOf<u8>* mBuffer = nullptr;   // not owned: what a read receives
    u8 mPut = 0;                       // 1 write, 0 read
    u8 mDeviceError2 = 0;              // the device answered with error code 2
    u8 mDone = 0;                      // the counted transfer went through
    u8 mFinished = 0;                  // the session is over
    const CTftpTransfer* mTransfer = nullptr; // the transfer whose data and result count
    u32 mGeneration = 0;               // counts the transfers begun; their streams check it
};

// The session callback of every file operation; context is the CTftpTransferStatus.
void OnTftpTransferEvent(void* context, u32 code, CTftpSession* session,
                         CTftpTransfer* transfer, u32 length);

// The file operations on a client of the caller's (its timings are used as they are). Each
// returns a CTftpOpResult.
// Writes the record's chunk stream (WriteRecordStream) to the file.
u32 TftpPutRecord(CTftpClient& client, const CDeviceLink& link, CTransferWaiter& waiter,
                  const char* file, const CRecord* record);
// Reads the file into record, which is reset first (ReadRecordInto). Content that is not a
// complete record of the record's class gives kTftpOpFailed.
u32 TftpGetRecord(CTftpClient& client, const CDeviceLink& link, CTransferWaiter& waiter,
                  const char* file, CRecord* record);
// Reads the file; on success writes its content to sink in one piece.
u32 TftpGetToSink(CTftpClient& client, const CDeviceLink& link, CTransferWaiter& waiter,
                  const char* file, LByteStream& sink);
// Reads source from its position to its end and writes it to the file; mode != 0 sends the
// option "perm" (PermOptionText). A source that fails to read gives kTftpOpFailed unsent.
u32 TftpPutWithPerm(CTftpClient& client, const CDeviceLink& link, CTransferWaiter& waiter,
                    const char* file, LByteStream& source, u32 mode);

// The same on a client of their own with the link's timings; true means kTftpOpDone.
// Writes bytes to the file, with "perm" when mode != 0.
bool TftpPutBuffer(CTransferWaiter& waiter, const CDeviceLink& link, const char* file,
                   const LArrayOf<u8>& bytes, u32 mode, u32* result = nullptr);
// Reads the file into content (replaced only on success).
bool TftpGetBuffer(CTransferWaiter& waiter, const CDeviceLink& link, const char* file,
                   LArrayOf<u8>& content, u32* result = nullptr);
// Reads "/.cmd/fsflush": the device flushes its file system.
bool DeviceFsFlush(CTransferWaiter& waiter, const CDeviceLink& link, u32* result = nullptr);
// Writes "/.cmd/restart", empty: the device restarts.
bool DeviceRestart(CTransferWaiter& waiter, const CDeviceLink& link, u32* result = nullptr);

// A file mode as the option "perm" carries it: "0x" and upper-case hexadecimal digits without
// leading zeros (493, octal 755, is "0x1ED").
LStr PermOptionText(u32 mode);
