/*
 * Builds a modal dialog's frame description, loads its string and layout lists by resource name
 * and fills its icon pane, with no state kept between the calls.
 */
#include "controls/DialogResources.h"

#include "controls/LPicturePane.h"
#include "framework/LImage.h"

#include <new>

LFrameSpec ModalDialogSpec(u32 styleKind)
{
    LFrameSpec spec;
    spec.Init(LFrameSpec::kModalDialog, new LWindowStyle(styleKind));
    return spec;
}

LRefOf<LStrListHolder> LoadDialogStrings(const char* resName)
{
    LRefOf<LStrListHolder> strings;
    LoadStrList(strings, FourCC("CST#"), LResId(resName));
    return strings;
}

LRefOf<LStrListHolder> LoadDialogLayout(const char* resName)
{
    LRefOf<LStrListHolder> layout;
    LoadStrList(layout, FourCC("TLYO"), LResId(resName));
    return layout;
}

void SetAppIcon(LPicturePane& icon)
{
    icon.SetFitMode(LPicturePane::kFit);
    // Without memory the allocation yields null, which SetImage then receives.
    icon.SetImage(new (std::nothrow) LPngImage(LResId(kAppIconName)));
}
