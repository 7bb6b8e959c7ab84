/*
 * Both functions end in the same modal box; the device variant first turns its list and index into
 * text, and shows nothing when the result carries no message.
 */
#include "editor/ShowMessageDialog.h"

#include "controls/CSimpleMessageDialog.h"
#include "controls/DialogResources.h"
#include "device/CDeviceOpResult.h"

void ShowMessageDialog(LHandler* owner, const LStr& text)
{
    CSimpleMessageDialog box(owner, nullptr, ModalDialogSpec());
    box.Run(text, 0, 0);
}

void ShowDeviceOpMessage(LHandler* owner, const CDeviceOpResult& result)
{
    if (!result.HasMessage())
        return;
    ShowMessageDialog(owner,
                      GetStrListString(LoadDialogStrings(result.mMessageList), result.mMessageIndex));
}
