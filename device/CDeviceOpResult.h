#pragma once

// How a device operation (writing or reading the set, the device preferences, the firmware
// update) ended, and the message the editor shows for it: a string of a 'CST#' list, or none.

#include "foundation/LTypes.h"

// Results of one device file operation, and of the operation that ends with it.
enum CTftpOpResult : u32 {
    kTftpOpDone = 0,      // every step went through
    kTftpOpFailed = 1,    // no answer, a time-out, an error, or content that did not parse
    kTftpOpRefused = 2,   // the device answered with TFTP error code 2
    kTftpOpCancelled = 3, // the user cancelled the progress dialog
};

struct CDeviceOpResult {
    u32 mResult = kTftpOpDone;          // of the step that ended the operation
    const char* mMessageList = nullptr; // the 'CST#' list of the message; null: show nothing
    u32 mMessageIndex = 0;              // the string of that list

    bool HasMessage() const { return mMessageList != nullptr; }

    static CDeviceOpResult Silent(u32 result) { return {result, nullptr, 0}; }
    static CDeviceOpResult Message(u32 result, const char* list, u32 index)
    {
        return {result, list, index};
    }
};
