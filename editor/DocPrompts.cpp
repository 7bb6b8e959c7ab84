#include "editor/DocPrompts.h"

#include "foundation/FormatTemplate.h"
#include "foundation/VolumeUrl.h"
#include "framework/LFileDialog.h"
#include "framework/LResSource.h"
#include "framework/LStrListRes.h"

#include <cstdio>
#include <cstring>

namespace {

// Until the generic dialogs are in, the question takes the answer that loses nothing (the
// save panel follows, which the user may cancel) and a message goes to standard error.
CSaveAnswer DefaultAskSaveChanges(LFrame*, const LStr&, const LStr&)
{
    return CSaveAnswer::kSave;
}

void DefaultShowMessage(LFrame*, const LStr& text)
{
    std::fprintf(stderr, "%s\n", text.CStr());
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
    const char* slash = std::strrchr(posix.CStr(), '/');
    const char* arguments[] = {slash ? slash + 1 : posix.CStr(), reason.CStr()};
    return FormatTemplate(GetStrListString(list, message).CStr(), arguments, 2);
}

const CDocPrompts& DocPrompts()
{
    return *gPrompts;
}

void SetDocPrompts(const CDocPrompts* prompts)
{
    gPrompts = prompts ? prompts : &kDefaults;
}
