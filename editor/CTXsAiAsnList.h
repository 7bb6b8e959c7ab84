#pragma once

// The analogue input assignments: a row for every potentiometer and every 'VDS0' part. A
// potentiometer's row also shows whether its position belongs to the program memory ("prg",
// undoable) and its simulated position as a slider from 0 to 1024 over the document's current
// value 0 to 1 (not undoable). Rows span the list's width. Main thread only.

#include "controls/CSlider.h"
#include "controls/LStdCheck.h"
#include "editor/CTXsAsnList.h"

class CTXsAiAsnCell : public CTXsAsnCell {
public:
    explicit CTXsAiAsnCell(LPane* list);

    LStdCheck mPrg;
    CSlider mPosition;
};

class CTXsAiAsnList : public CTXsAsnList {
public:
    static constexpr i32 kSliderSteps = 1024;

    CTXsAiAsnList(LPane* owner, const CTXsDocContext* context);

    const char* ParamsKey() const override { return "ai"; }
    bool AcceptsPartType(u32 type) const override;
    LListCell* NewCell() override;
    bool FillCell(LListCell* cell, const CLPoint& item) override;
    LEvent HandleEvent(LEvent event) override;
    void OnRectChanged(const CLRect& old) override;
};
