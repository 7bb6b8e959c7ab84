#pragma once

// A list pane in a recording container that stands where its frame would be, with the mouse
// driven by hand: clicks, moves and releases from the mouse object at points of the container
// (there is no window, so screen points are the pane's own). The mouse object must exist
// (ListMouseEnvironment). Main thread only.

#include "controls/LListPane.h"
#include "framework/LEventNames.h"
#include "framework/LMouse.h"
#include "tests/controls/RecordingList.h"
#include "tests/framework/RecordingPanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

// The mouse object for every test of one executable.
class ListMouseEnvironment : public testing::Environment {
public:
    void SetUp() override { gMouse = new LMouse; }
    void TearDown() override
    {
        delete gMouse;
        gMouse = nullptr;
    }
};

struct ListRig {
    // A list at rect in a 400 x 300 container, live and in a shown window, with the grid and
    // item size given; nothing recorded yet.
    ListRig(u32 mode, const CLRect& rect, i32 itemWidth, i32 itemHeight, i32 cols, i32 rows)
    {
        mContainer.SetRect({0, 0, 400, 300});
        mList = std::make_unique<RecordingList>(&mContainer, mode);
        mList->SetRect(rect);
        mList->SetState(LPane::kOpWindowShown);
        mList->SetState(LPane::kOpWindowActive);
        mList->SetItemSize(itemWidth, itemHeight);
        mList->InsertCols(0, cols);
        mList->InsertRows(0, rows);
        Forget();
    }

    void Click(const CLPoint& point, u32 modifiers = 0)
    {
        gMouse->SetLocation(point.mX, point.mY);
        gMouse->SetModifiers(modifiers);
        DispatchEvent(LEvent::Make(LMouse_Click, gMouse, mList.get()));
    }
    void Move(const CLPoint& point)
    {
        gMouse->SetLocation(point.mX, point.mY);
        DispatchEvent(LEvent::Make(LMouse_Move, gMouse, mList.get()));
    }
    void Release() { DispatchEvent(LEvent::Make(LMouse_Release, gMouse, mList.get())); }

    // The centre of an item as the list shows it now.
    CLPoint Centre(const CLPoint& item) const
    {
        const CLRect r = mList->ItemRect(item);
        return {(r.mLeft + r.mRight) / 2, (r.mTop + r.mBottom) / 2};
    }

    int Count(const char* name) const
    {
        return int(std::count(mContainer.mEvents.begin(), mContainer.mEvents.end(), std::string(name)));
    }
    // Everything invalidated since the last Forget; each redraw region equals its erase region.
    LRegionRef Invalidated() const
    {
        LRegionRef all;
        for (const RecordedInvalidate& r : mContainer.mInvalidated) {
            EXPECT_TRUE(LRegion::Equals(r.mRedraw, r.mErase));
            LRegion::Union(all, r.mRedraw);
        }
        return all;
    }
    void Forget()
    {
        mContainer.mEvents.clear();
        mContainer.mSenders.clear();
        mContainer.mInvalidated.clear();
        mList->ClearRecords();
    }

    RecordingContainer mContainer;
    std::unique_ptr<RecordingList> mList;  // goes before its container
};
