#pragma once

// Device discovery: finds the devices on the local link and keeps the table of their serial
// numbers and IPv6 addresses (CDevStatusTable).
//
// A poll cycle, every 3000 ms (the first as soon as the main loop delivers timers): the read
// of the previous cycle is closed, every entry becomes unseen, and a TFTP read of
// "/.cmd/udtvxstat" goes to ff02::1 port 61020 on the device interface (FindDeviceInterface)
// with the options "serno" = "0" and "hwau" = the challenge. A device answers with an option
// acknowledgement carrying its serial number ("serno") and its handshake answer ("hwau"), then
// sends its status file, which is read and dropped. When the file has been read completely and
// the answer is right, the device's entry is updated (CDevStatusTable::Update) and seen, so a
// device counts as present from its answer until the start of the next cycle in which it does
// not answer. A host with a wrong or missing answer is neither listed nor allowed to take over
// an entry's serial number or address.
//
// The handshake: the answer to a challenge is the standard base64 of the first 4 bytes of
// SHA-256(constant, NUL, challenge, NUL); only the first option named exactly "hwau" counts.
// The challenge is made once per poller from the kernel's random source (the tick count only
// when that fails): a number below 2^24 as lower-case hexadecimal without leading zeros. The
// constant is a setting shared with the devices:
//   - the environment variable TAVRIX_DEVICE_HANDSHAKE when it is set and not empty, else
//   - the value given to SetHandshakeConstant (the application feeds it from the
//     preferences) when not empty, else
//   - kDefaultHandshakeConstant ("TAVRIX17").
// The constant in effect is taken at the start of every cycle.
//
// The application makes one poller at start-up and deletes it at shut-down; there are no
// change notices: the device commands ask HasSerialDevice when the menus are refreshed, and
// the device dialogs ask CopySerialDevices and FindAddress when they open.
//
// Main thread only (handler timer and TFTP callbacks).

#include "device/CDevStatusTable.h"
#include "device/CTftpClient.h"
#include "device/NetAddr.h"
#include "foundation/LStr.h"
#include "foundation/LStrArray.h"
#include "foundation/LTypes.h"
#include "framework/LHandler.h"

class LTimer;

class CDevStatusPoller : public LHandler {
public:
    static constexpr u32 kPollIntervalMs = 3000;
    static constexpr u16 kDevicePort = 61020;
    static constexpr const char* kDefaultHandshakeConstant = "TAVRIX17";

    // The first poll is due at once. next: the next handler (not owned).
    explicit CDevStatusPoller(LHandler* next);
    // Deletes the entries, closes the running read, stops the timer.
    ~CDevStatusPoller() override;

    // Its own poll timer's "LTimer_Expire": a poll cycle, the next one due in 3000 ms;
    // consumed. Everything else goes to LHandler::HandleEvent.
    LEvent HandleEvent(LEvent event) override;

    // Some device with a serial number answered in the current cycle.
    bool HasSerialDevice() const { return mTable.HasSerialDevice(); }
    // Appends the serial numbers of the devices that answered in the current cycle, in order of
    // first sighting (the devices offered for a transfer).
    void CopySerialDevices(LStrArray& serials) const { mTable.CopySerialDevices(serials); }
    // The IPv6 address of the device with exactly this serial number, also when it did not
    // answer in the current cycle. A session to it uses {address, kDevicePort, IPv6}.
    bool FindAddress(const LStr& serial, u8 (&address)[16]) const
    {
        return mTable.FindAddress(serial, address);
    }
    // Every entry, seen or not.
    const CDevStatusTable& Table() const { return mTable; }

    const LStr& Challenge() const { return mChallenge; }

    // The handshake constant (see above). Main thread only.
    static void SetHandshakeConstant(const LStr& constant);
    static LStr HandshakeConstant();
    // The answer a device gives to challenge under constant.
    static LStr HandshakeAnswer(const LStr& constant, const LStr& challenge);

    // For tests: where the status read goes instead of {ff02::1, 61020} on the device
    // interface (a peer on loopback). Before the first poll.
    void SetTarget(const NetAddr& to, u32 interfaceIndex);
    // For tests: the current cycle's read has ended (every answer of its collection window
    // was read or failed), or could not be started.
    bool IsPollDone() const { return mPollDone; }

private:
    void PollDevices();
    static void OnStatusTransfer(void* context, u32 code, CTftpSession* session,
                                 CTftpTransfer* transfer, u32 length);
    // The transfer's answer carries the right "hwau".
    bool IsDeviceAnswer(const CTftpTransfer* transfer) const;
    void UpdateDevice(const CTftpTransfer* transfer);

    CTftpClient mClient;
    LTimer* mPollTimer;                // owned
    LStr mChallenge;
    LStr mExpected;                    // the right answer under the constant of this cycle
    CTftpSession* mSession = nullptr;  // the current read; the client's, closed by us
    bool mPollDone = false;
    CDevStatusTable mTable;
    NetAddr mTarget;
    u32 mTargetInterface = 0;
    bool mFixedTarget = false;         // SetTarget was called
};
