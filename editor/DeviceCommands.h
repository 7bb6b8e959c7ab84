#pragma once

// The dialogs around the device operations of device/: the choice of the device, the progress
// dialogs the operations wait in, the questions they ask and the message their result names.
//
// A command first chooses the device (ChooseDevice, or ChooseSetDevice for the set, which
// preselects the set's stored serial number), makes the link to it (CDeviceLink::To) and runs
// the operation with Run...: each shows its progress dialog while it waits (closed before a
// question is asked and when it returns) and afterwards the message of its result, if any.
//
// Main thread only.

#include "device/CDeviceOpResult.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class CDevStatusPoller;
class CTXsFwUpdate;
class LHandler;
struct CDeviceLink;
struct CRecord;

// The device choice (CTXsTfrDlg, mode 0 writing, 1 reading) over the devices the poller has
// seen; true with the chosen device's address, false when cancelled or when no device was
// there to choose.
bool ChooseDevice(LHandler* owner, const CDevStatusPoller& poller, u32 mode, u8 (&address)[16]);
// The same with the device of serial number devser preselected (the first without it); the
// chosen serial number in serial.
bool ChooseSetDevice(LHandler* owner, const CDevStatusPoller& poller, const LStr& devser,
                     u32 mode, LStr& serial, u8 (&address)[16]);

// Writes the set and programs of dsgn to the device (progress text "writing" of "TXSTFR").
CDeviceOpResult RunWriteSet(LHandler* owner, const CDeviceLink& link, const CRecord* dsgn);
// Replaces the set and programs of dsgn with the device's (progress text "reading").
CDeviceOpResult RunReadSet(LHandler* owner, const CDeviceLink& link, CRecord* dsgn,
                           LHandler* undoContext);
// Edits the device's MIDI receive channel in the settings dialog.
CDeviceOpResult RunDevicePrefs(LHandler* owner, const CDeviceLink& link);
// Updates the device's firmware with the payload, after the version question.
CDeviceOpResult RunFirmwareUpdate(LHandler* owner, const CTXsFwUpdate& update,
                                  const CDeviceLink& link);
