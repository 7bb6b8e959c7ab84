#pragma once

// The IO units window of a set document: how many IO units the set uses (0 to 16), one more
// configuration value ('ptrx', 0 to 10) and the unit list with how each unit's pins are
// divided. Changing the unit count deletes the last units or appends new ones without pins,
// in one undo step with the window as context. The fields follow the set through its change
// notices. The document makes it on first use and deletes it with itself; closing it hides
// it. Main thread only.

#include "controls/CColumnHeader.h"
#include "controls/CNumVol.h"
#include "controls/LBorderPane.h"
#include "controls/LTextPane.h"
#include "editor/CTXsIoList.h"
#include "framework/LFrame.h"

struct CRecordChange;
struct CTXsDocContext;

class CIOWin : public LFrame {
public:
    static constexpr i32 kMaxUnits = 16;
    static constexpr i32 kMaxPtrx = 10;

    // next: the document (not owned), the handler chain's way to the undo queue; container
    // null for a window of its own; context (not owned) outlives the window.
    CIOWin(LHandler* next, LPane* container, const CTXsDocContext* context);
    ~CIOWin() override;

    // Deletes the last units or appends new ones until there are n; one undo step.
    void SetUnitCount(i32 n);

    LEvent HandleEvent(LEvent event) override;

    const CTXsDocContext* mContext; // not owned
    LTextPane mCountLabel;
    CNumVol mCount;
    LTextPane mPtrxLabel;
    CNumVol mPtrx;
    CColumnHeader mHeader;
    CTXsIoList mList;
    LBorderPane mBorder;

protected:
    void LayoutEnd(LPort& context, LLayoutInterp& interp) override;

private:
    static void OnRecordChange(void* self, CRecordChange* change);
    // Both fields from the set.
    void LoadFields();
    CRecord* Set() const;
};
