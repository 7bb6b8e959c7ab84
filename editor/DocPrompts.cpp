/*
 * Routes the questions and messages of documents through a table of function pointers, gPrompts,
 * which starts at the defaults that run real dialogs. Callers fetch the table with DocPrompts and
 * call through it, while SetDocPrompts switches it for the whole program. FileMessageText builds
 * the sentence for a file error from a string list.
 */
#include "editor/DocPrompts.h"

#include "controls/CSaveChangesDialog.h"
#include "editor/ShowMessageDialog.h"
#include "foundation/FormatTemplate.h"
#include "foundation/VolumeUrl.h"
#include "framework/LApplication.h"
#include "framework/LFileDialog.h"
#include "framework/LFrame.h"
#include "framework/LResSource.h"
#include "framework/LStrListRes.h"

#include <cstring>

namespace {

LHandler* OwnerOf(LFrame* window)
{
    return window ? static_cast<LHandler*>(window) : gApplication;
}

CSaveAnswer DefaultAskSaveChanges(LFrame* window, const LStr& appName, const LStr& docName)
{
    CSaveChangesDialog dialog(OwnerOf(window), window);
    dialog.SetAppName(appName);
    dialog.SetDocName(docName);
    dialog.Ask(CSaveChangesDialog::kQuestionClose);
    switch (dialog.Answer()) {
    case CSaveChangesDialog::kAnswerSave:
        return CSaveAnswer::kSave;
    case CSaveChangesDialog::kAnswerDiscard:
        return CSaveAnswer::kDontSave;
    // Anything but an explicit save or discard counts as cancel, so an unexpected answer never
    // discards changes.
    default:
        return CSaveAnswer::kCancel;
    }
}

void DefaultShowMessage(LFrame* window, const LStr& text)
{
    ShowMessageDialog(OwnerOf(window), text);
}

bool DefaultRunSavePanel(LFrame*, const LFileTypeTable& types, const LStr& initialUrl,
                         LStr& chosenUrl)
{
    LSaveFileDialog dialog;
    dialog.SetFileTypes(&types);
    dialog.SetInitialPath(initialUrl);
    if (!dialog.Run())
        return false;
    chosenUrl = dialog.GetPath();
    return !chosenUrl.IsEmpty();
}

constexpr CDocPrompts kDefaults{DefaultAskSaveChanges, DefaultShowMessage, DefaultRunSavePanel};
const CDocPrompts* gPrompts = &kDefaults;

}  // namespace

LStr FileMessageText(u32 message, const LStr& url, const LStr& reason)
{
    LRefOf<LStrListHolder> list;
    LoadStrList(list, FourCC("CST#"), LResId("TXSDOC"));
    const LStr posix = VolumeUrlToPosixPath(url.CStr());
    // Keeps the part after the last slash: "/Sets/Live" gives "Live", and a path without a slash
    // is used whole.
    const char* slash = std::strrchr(posix.CStr(), '/');
    const char* arguments[] = {slash ? slash + 1 : posix.CStr(), reason.CStr()};
    return FormatTemplate(GetStrListString(list, message).CStr(), arguments, 2);
}

const CDocPrompts& DocPrompts()
{
    return *gPrompts;
}

// Keeps the pointer, not a copy: the table must outlive its use.
void SetDocPrompts(const CDocPrompts* prompts)
{
    gPrompts = prompts ? prompts : &kDefaults;
}
