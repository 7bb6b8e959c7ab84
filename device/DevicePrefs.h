#pragma once

// Editing the preferences stored in a device, of which the system edits one: the MIDI receive
// channel ("midich" of the PRFS record, 0 to 15, shown to the user as 1 to 16). Once the user
// has chosen the device, EditDevicePrefs
//   1. reads "/.cmd/udtvxpref" (the device's current PRFS record) while the reading dialog
//      (text kTfrTextReading of "TXSTFR") waits;
//   2. takes the answer into a record of its own: an empty answer (a device that has stored
//      no preferences) gives the defaults; anything that is not a complete PRFS record is a
//      failed read, so that nothing else is ever written back to the device;
//   3. asks the settings dialog with the shown channel; cancelled: nothing more;
//   4. sets the chosen channel and, while the writing dialog (text kTfrTextWriting) waits,
//      writes the record to "/tvk/tvxpref", reads "/.cmd/fsflush" and writes the record
//      again to "/.cmd/udtvxpref" (the device takes it over), each only after the one before
//      was done.
// Every way it ends is silent: the result carries no message. The caller closes the reading
// dialog when the settings dialog is asked (or when the call returns) and shows the writing
// dialog from its first modal step on.
//
// Main thread only.

#include "device/CDeviceOpResult.h"
#include "foundation/LTypes.h"

struct CDeviceLink;
struct CRecord;
class CTransferWaiter;

inline constexpr char kDevicePrefsCmd[] = "/.cmd/udtvxpref";
inline constexpr char kDevicePrefsFile[] = "/tvk/tvxpref";

// The channel as the settings dialog shows it: "midich" + 1, 1 to 16.
u32 ShownMidiChannel(const CRecord* prfs);
// "midich" := shown - 1, low 8 bits (no undo).
void SetShownMidiChannel(CRecord* prfs, u32 shown);

// The settings dialog: shows shown (1 to 16); true with *chosen (1 to 16) when confirmed.
using CDevicePrefsDialog = bool (*)(void* context, u32 shown, u32* chosen);

CDeviceOpResult EditDevicePrefs(const CDeviceLink& link, CTransferWaiter& reading,
                                CDevicePrefsDialog dialog, void* context,
                                CTransferWaiter& writing);
