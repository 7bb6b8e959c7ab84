#pragma once

// What the set documents and the application ask the user, in one place: the save-changes
// question, a message, and the save panel. Each goes through a replaceable function, so that
// tests can answer for the user; the defaults show the real dialogs.
//
// Main thread only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LFrame;
class LFileTypeTable;

enum class CSaveAnswer : u8 { kSave, kDontSave, kCancel };

struct CDocPrompts {
    // The save-changes question for the document of that name.
    CSaveAnswer (*mAskSaveChanges)(LFrame* window, const LStr& appName, const LStr& docName);
    // One message sentence for the user (window may be null).
    void (*mShowMessage)(LFrame* window, const LStr& text);
    // The save panel over window, starting at initialUrl; true with the chosen volume URL.
    bool (*mRunSavePanel)(LFrame* window, const LFileTypeTable& types, const LStr& initialUrl,
                          LStr& chosenUrl);
};

// Messages of the 'CST#' list "TXSDOC" about a file.
constexpr u32 kMsgSaveFailed = 0;
constexpr u32 kMsgOpenFailed = 1;
// That message for the file at the volume URL (named by its last component) and the reason.
LStr FileMessageText(u32 message, const LStr& url, const LStr& reason);

// The prompts in use.
const CDocPrompts& DocPrompts();
// Replaces them (tests); null restores the defaults.
void SetDocPrompts(const CDocPrompts* prompts);
