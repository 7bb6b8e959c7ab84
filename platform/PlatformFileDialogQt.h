#pragma once

// The Qt side of PlatformFileDialog, for the platform layer and tests only.

#include "platform/PlatformFileDialog.h"

class QFileDialog;

struct PlatformFileDialogAccess {
    // The dialog's widget.
    static QFileDialog* Widget(PlatformFileDialog* dialog);
    // The dialog that is running now, or null.
    static PlatformFileDialog* Running();
};
