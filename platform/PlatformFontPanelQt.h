#pragma once

// The Qt side of PlatformFontPanel, for the platform layer and tests only.

#include "platform/PlatformFontPanel.h"

class QDialog;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;

struct PlatformFontPanelWidgets {
    QDialog* mWindow = nullptr;
    QListWidget* mFamilies = nullptr;
    QListWidget* mFaces = nullptr;
    QDoubleSpinBox* mSize = nullptr;
    QListWidget* mSizes = nullptr; // the usual sizes, beside the size field
    QPushButton* mTextColor = nullptr;
    QPushButton* mOk = nullptr;
    QPushButton* mCancel = nullptr;
};

struct PlatformFontPanelAccess {
    static PlatformFontPanelWidgets Widgets(PlatformFontPanel* panel);
};
