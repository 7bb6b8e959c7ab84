#pragma once

// The resources an editor window or cell names by its identifier: its 'TLYO' layout and its
// 'CST#' string list, from the resource chain. A missing resource gives an empty list (a frame
// without a layout keeps its panes where they are, a missing string is ""). Main thread only.

#include "framework/LStrListRes.h"

LRefOf<LStrListHolder> LoadLayoutRes(const char* id);
LRefOf<LStrListHolder> LoadStringsRes(const char* id);
