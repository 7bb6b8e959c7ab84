#pragma once

// The slider. A press first asks NotifyClick ("CSlider_Click"), then the native slider tracks
// the mouse: every change of its value meanwhile is "CSlider_Change", and the release ends
// with "LStdCtl_Selected". While the user drags, a value the owner pushes is ignored. The
// slider stands upright when its pane is higher than wide. Main thread only.

#include "controls/LStdCtl.h"

class CSlider : public LStdCtl {
public:
    // parent: next handler and container (not owned).
    explicit CSlider(LPane* parent);

    LEvent HandleEvent(LEvent event) override;
    LEvent TrackMouseDown() override;
    void SendSelected(PlatformControl* sender) override;
    void OnRectChanged(const CLRect& old) override;
    void Draw(LPort& port) override;
    i32 PrefWidth(LPort& port, i32 query) override;
    i32 PrefHeight(LPort& port, i32 query) override;

    // "CSlider_Click" to the next handler, dispatched; true. False ignores the press.
    virtual bool NotifyClick();

    i32 GetValue() const;
    void SetRange(i32 minimum, i32 maximum);
    // Ignored while the user drags.
    void SetValue(i32 value);
    bool IsTracking() const { return mTracking != 0; }

private:
    u8 mTracking = 0;
};
