#pragma once

// What the editor's list windows share: the floating panel they live in, standard fonts, and
// the consumed event (their resources come as the dialogs' do, controls/DialogResources.h).
// Main thread only.

#include "framework/LEvent.h"
#include "framework/LFont.h"
#include "framework/LFrameSpec.h"

// A floating panel of panel kind 3 without flags.
LFrameSpec ListPanelSpec();
// The standard font of that id.
LFont StdFontOf(u32 id);
LEvent ConsumedEvent();
