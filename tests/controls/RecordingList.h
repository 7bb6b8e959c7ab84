#pragma once

// A list pane for tests: it records the items it is asked to draw and the calls of its hooks,
// and paints each item when the port draws: the desktop's highlight colour when selected,
// else white, with a grey line at its bottom and its row and column as text; items beyond the
// grid in light grey. Main thread only.

#include "controls/LListPane.h"
#include "foundation/LStr.h"
#include "framework/LPainters.h"
#include "framework/LPort.h"
#include "framework/LTextBox.h"
#include "framework/LThemeColor.h"

#include <string>
#include <vector>

struct RecordedSelChange {
    LRegionRef mChanged;
    LRegionRef mOld;
};

struct RecordedShift {
    u32 mAxis;
    i32 mIndex;
    i32 mCount;
    bool operator==(const RecordedShift&) const = default;
};

class RecordingList : public LListPane {
public:
    RecordingList(LPane* owner, u32 mode) : LListPane(owner, mode) {}

    void DrawItem(LPort& port, const CLPoint& item, const CLRect& rect) override
    {
        mDrawn.push_back(item);
        if (!port.IsDrawing())
            return;
        const bool inGrid = item.mX >= 0 && item.mY >= 0 && item.mX < Cols() && item.mY < Rows();
        LRectFill fill;
        fill.mRect = rect;
        if (!inGrid)
            SetRGBColor(fill.mColor, 0xE8, 0xE8, 0xE8, 0);
        else if (LRegion::ContainsPoint(Selection(), item))
            SetThemeColor(fill.mColor, 3);
        else
            SetRGBColor(fill.mColor, 0xFF, 0xFF, 0xFF, 0);
        fill.Paint(port);
        if (!inGrid)
            return;
        LRectFill line;
        line.mRect = {rect.mLeft, rect.mBottom - 1, rect.mRight, rect.mBottom};
        SetRGBColor(line.mColor, 0xC0, 0xC0, 0xC0, 0);
        line.Paint(port);
        if (mShowText) {
            const std::string text =
                "row " + std::to_string(item.mY) + " col " + std::to_string(item.mX);
            LTextBox box;
            box.SetText(LStr(text.c_str()));
            box.SetRect({rect.mLeft + 4, rect.mTop + 1, rect.mRight - 2, rect.mBottom - 1});
            box.Draw(port);
        }
    }

    void SetSelectionVirtual(const LRegionRef& region) override
    {
        ++mVirtualCalls;
        LListPane::SetSelectionVirtual(region);
    }
    void OnSelectionChanged(const LRegionRef& changed, const LRegionRef& old) override
    {
        mSelChanges.push_back({changed, old});
    }
    void OnItemsShifted(u32 axis, i32 index, i32 count) override
    {
        mShifts.push_back({axis, index, count});
    }
    void OnScrolled() override { ++mScrolled; }

    void ClearRecords()
    {
        mDrawn.clear();
        mSelChanges.clear();
        mShifts.clear();
        mScrolled = 0;
        mVirtualCalls = 0;
    }

    std::vector<CLPoint> mDrawn;
    std::vector<RecordedSelChange> mSelChanges;
    std::vector<RecordedShift> mShifts;
    int mScrolled = 0;
    int mVirtualCalls = 0;
    bool mShowText = true;
};
