#pragma once

// A number field with a range and a step. Besides typing, the value changes by a press on the
// left (down) or right (up) half, repeating while held; by dragging up, down, left or right
// (after a dead zone of 5 pixels, which keeps a held press repeating); by the wheel over a
// digit, which changes that digit (only while focused in the key window); and by control plus
// up or down (a tenth of the range, or one step with shift). Live changes are reported as
// "CNumVol_Move", settled values as "CNumVol_Fix" (to the next handler; a Move nobody takes
// becomes a Fix at once). Every value is clamped to [minimum, maximum], the minimum winning
// for an inverted range, and shown with the control's decimals, so the value read back is the
// rounded text. A press into an unfocused control only focuses it (the repetition still
// starts). Main thread only.

#include "controls/LNumEdit.h"
#include "framework/CLRect.h"

class LTimer;

class CNumVol : public LNumEdit {
public:
    // parent (not owned) is next handler and container; range 0 to 100, step 1.
    CNumVol(LPane* parent, u32 decimals, u32 style);
    ~CNumVol() override;

    LEvent HandleEvent(LEvent event) override;

    // Control with up (+1) or down (-1): 0 not a stepping key, 1 the value changed, 2 handled
    // without a change.
    virtual i32 KeyStep();
    // -1 for the left half of the pane, +1 for the right half (local point); stored.
    virtual i32 ClickDirection(const CLPoint& point);
    // The power of ten of the digit under the point (local); 0 for an empty text.
    virtual f64 DigitScale(const CLPoint& point);
    virtual f64 GetValue();
    // Shown with the control's decimals.
    virtual void SetValue(f64 value);
    virtual void SelectAll();

    // Stored as given; the value is not clamped again.
    void SetRange(f32 minimum, f32 maximum, f32 step);
    // The value clamped, set and selected.
    void SetValueClamped(f32 value);
    void SetDecimals(u32 decimals);
    // value + n x step, clamped, set, selected; whether the value changed.
    bool Step(i32 n);
    // The range rule (minimum wins).
    f64 Clamp(f64 value) const;

    f32 Minimum() const { return mMin; }
    f32 Maximum() const { return mMax; }
    f32 StepSize() const { return mStep; }
    u32 Decimals() const { return mDecimals; }
    i32 Direction() const { return mDirection; }
    bool IsRepeating() const;

private:
    // Sets the clamped value and selects all; whether the shown text changed.
    bool SetAndSelect(f64 value);
    // A step of the mouse: unchanged consumes, changed becomes "CNumVol_Move".
    LEvent MouseStep(f64 steps);
    void StopRepeat();

    u32 mDecimals;
    CLPoint mLastPoint;
    LTimer* mRepeatTimer = nullptr; // owned
    u8 mMoved = 0;
    i32 mDirection = 0;
    f32 mMin = 0;
    f32 mMax = 100;
    f32 mStep = 1;
};
