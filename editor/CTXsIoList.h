#pragma once

// The IO units of a set, one row per unit: its number and how its 34 pins are divided among
// digital inputs, analogue inputs and digital outputs. The fields' ranges follow the pins
// left, and an edit clamps the later counts so that the three never exceed 34, all three
// written in one undo step with the list as context. Rows follow the unit list through change
// notices. Main thread only.

#include "controls/CNumVol.h"
#include "controls/LCellListPane.h"
#include "controls/LListCell.h"
#include "controls/LTextPane.h"
#include "foundation/LTypes.h"

struct CRecord;
struct CRecordChange;
struct CTXsDocContext;

class CTXsIoCell : public LListCell {
public:
    explicit CTXsIoCell(LPane* list);

    LTextPane mNumber;
    CNumVol mDigitalIns;
    CNumVol mAnalogIns;
    CNumVol mDigitalOuts;
};

class CTXsIoList : public LCellListPane {
public:
    // The pins of one unit.
    static constexpr u32 kUnitPins = 34;
    // Which count SetCounts changes.
    static constexpr u32 kDigitalIns = 0;
    static constexpr u32 kAnalogIns = 1;
    static constexpr u32 kDigitalOuts = 2;

    // owner (not owned) is next handler and container; context (not owned) outlives the list.
    CTXsIoList(LPane* owner, const CTXsDocContext* context);
    ~CTXsIoList() override;

    // Replaces one count of the unit of the row and clamps the others in order; one undo step.
    // Nothing for a row outside the list.
    void SetCounts(i32 row, u32 which, i32 value);

    CRecord* Set() const;

    LListCell* NewCell() override;
    bool FillCell(LListCell* cell, const CLPoint& item) override;
    LEvent HandleEvent(LEvent event) override;

private:
    static void OnRecordChange(void* self, CRecordChange* change);
    void RecordChanged(const CRecordChange* change);
    // Rows as many as the units, all refilled.
    void MatchUnits();

    const CTXsDocContext* mContext; // not owned
};
