#pragma once

// A message for the user in the application's message box (OK only), run modally to its end.
// Main thread only.

#include "foundation/LStr.h"

class LHandler;

void ShowMessageBox(LHandler* owner, const LStr& text);
