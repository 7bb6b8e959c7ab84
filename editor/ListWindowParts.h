#pragma once

// What the editor's list windows share: their resources by name, the floating panel they
// live in, standard fonts, and the consumed event. Main thread only.

#include "framework/LEvent.h"
#include "framework/LFont.h"
#include "framework/LFrameSpec.h"
#include "framework/LStrListRes.h"

// The 'TLYO' / 'CST#' resource of that name from the resource chain (an empty list when it
// is missing).
LRefOf<LStrListHolder> LoadLayoutRes(const char* name);
LRefOf<LStrListHolder> LoadStringsRes(const char* name);
// A floating panel of panel kind 3 without flags.
LFrameSpec ListPanelSpec();
// The standard font of that id.
LFont StdFontOf(u32 id);
LEvent ConsumedEvent();
