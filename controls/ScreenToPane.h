#pragma once

// A global screen point in the coordinates a pane's rectangle is given in, through the pane's
// draw context (unchanged outside any window). Main thread only.

#include "framework/CLRect.h"

class LPane;

CLPoint ScreenToPane(LPane& pane, const CLPoint& point);
