#pragma once

// Writing the set to a device and reading it back, as the set document's commands run them
// once the user has chosen the device: the device files and their order, and the message the
// outcome calls for. The caller shows the progress dialog (text kTfrTextWriting or
// kTfrTextReading of kTransferStrings) around the call, gives it as the waiter, closes it
// afterwards and shows the message the result names, if any.
//
// Writing, stopping at the first step that is not done (the records go before the commands
// that make the device take them over, so a failed write may leave the files on the device):
//   write "/tvk/tvxsetting" (TVXS), write "/tvk/tvxprogset" (PRGS), read "/.cmd/fsflush",
//   write "/.cmd/udtvxset" (TVXS), write "/.cmd/udtvxprgset" (PRGS).
// Reading: "/tvk/tvxsetting" and then "/tvk/tvxprogset", each into a fresh record. Only when
// both arrived and are complete records of their classes do they replace the document's set
// and programs, together, as one undo step; otherwise the document is left as it was.
//
// Messages: kFailed shows kTfrTextWriteFailed or kTfrTextReadFailed; refused (device error
// code 2), cancelled and done show nothing.
//
// Main thread only.

#include "device/CDeviceOpResult.h"
#include "foundation/LTypes.h"

struct CDeviceLink;
struct CRecord;
class CTransferWaiter;
class LHandler;

inline constexpr char kTransferStrings[] = "TXSTFR"; // 'CST#'
enum CTransferText : u32 {
    kTfrTextWriting = 0,     // progress text while writing
    kTfrTextReading = 1,     // progress text while reading
    kTfrTextWriteFailed = 2, // message after a failed write
    kTfrTextReadFailed = 3,  // message after a failed read
};

inline constexpr char kDeviceSetFile[] = "/tvk/tvxsetting";
inline constexpr char kDeviceProgramsFile[] = "/tvk/tvxprogset";
inline constexpr char kDeviceSetCmd[] = "/.cmd/udtvxset";
inline constexpr char kDeviceProgramsCmd[] = "/.cmd/udtvxprgset";

// dsgn: the document's root (DSGN), whose set (TVXS) and programs (PRGS) are written.
CDeviceOpResult WriteSetToDevice(const CDeviceLink& link, CTransferWaiter& waiter,
                                 const CRecord* dsgn);
// Replaces the set and programs of dsgn with the device's; undoContext: the document's undo
// context (null: no undo record).
CDeviceOpResult ReadSetFromDevice(const CDeviceLink& link, CTransferWaiter& waiter,
                                  CRecord* dsgn, LHandler* undoContext);
