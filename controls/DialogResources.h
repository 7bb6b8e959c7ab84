#pragma once

// What every dialog takes from the resources: its 'CST#' string list and its 'TLYO' layout
// list, both named by the dialog's resource identifier, and the application icon, the 'TPNG'
// image "APP". A missing list is an empty one (empty texts, no layout); a missing image leaves
// the icon pane with the empty image. Main thread only.

#include "framework/LFrameSpec.h"
#include "framework/LStrListRes.h"

class LPicturePane;

inline constexpr char kAppIconName[] = "APP";

// Window kind 3 with a window of that style kind (0: the titled dialog).
LFrameSpec ModalDialogSpec(u32 styleKind = 0);

LRefOf<LStrListHolder> LoadDialogStrings(const char* resName);
LRefOf<LStrListHolder> LoadDialogLayout(const char* resName);
// The icon scaled into the pane's rectangle.
void SetAppIcon(LPicturePane& icon);
