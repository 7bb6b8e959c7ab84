#pragma once

// A cell list for tests. Each item shows one row of a string model in a cell of three panes:
// a label with the row's text (not focusable; clicks go on to the list) and two fields that
// take the focus on a click and show "a<row>" and "b<row>". Cells are 300 x 20 unless told
// otherwise; the list counts the cells it made and those still alive, records every fill, and
// can refuse rows (FillCell false), disable field b of rows, or make no cells at all. Main thread only.

#include "controls/LCellListPane.h"
#include "framework/LEventNames.h"
#include "framework/LMouse.h"
#include "framework/LPainters.h"
#include "framework/LPort.h"
#include "framework/LTextBox.h"
#include "framework/LThemeColor.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class TestTextPane : public LPane {
public:
    TestTextPane(LPane* cell, const CLRect& rect, bool field) : LPane(cell, cell), mField(field)
    {
        mRect = rect;
        if (field) {
            SetState(kOpTakeFocusRingInside);
            SetState(kOpFocusOnClick);
        }
    }

    void SetText(const std::string& text)
    {
        if (text == mText)
            return;
        mText = text;
        const LRegionRef area = LRegion::FromRect(mRect);
        Invalidate(area, area);
    }
    const std::string& Text() const { return mText; }
    bool IsField() const { return mField; }

    LEvent HandleEvent(LEvent event) override
    {
        if (mField && gMouse && event.mSender == gMouse && event.Is(LMouse_Click)) {
            ClickFocus();
            return LEvent{};
        }
        return LPane::HandleEvent(event);
    }

    void Draw(LPort& port) override
    {
        if (!port.IsDrawing())
            return;
        if (mField) {
            LRectFill border;
            border.mRect = mRect;
            SetRGBColor(border.mColor, 0x90, 0x90, 0x90, 0);
            border.Paint(port);
            LRectFill inside;
            inside.mRect = {mRect.mLeft + 1, mRect.mTop + 1, mRect.mRight - 1, mRect.mBottom - 1};
            SetRGBColor(inside.mColor, 0xFF, 0xFF, 0xFF, 0);
            inside.Paint(port);
        }
        LTextBox box;
        box.SetText(LStr(mText.c_str()));
        box.SetRect({mRect.mLeft + 3, mRect.mTop, mRect.mRight - 2, mRect.mBottom});
        box.Draw(port);
    }

private:
    std::string mText;
    bool mField;
};

class TestCell : public LListCell {
public:
    // width and height (not owned) are read whenever the cell is measured.
    TestCell(LPane* list, std::shared_ptr<int> alive, const i32* width, const i32* height)
        : LListCell(list), mAlive(std::move(alive)), mWidth(width), mHeight(height)
    {
        ++*mAlive;
        mLabel = new TestTextPane(this, {4, 2, 96, *height - 2}, false);
        mFieldA = new TestTextPane(this, {100, 2, 196, *height - 2}, true);
        mFieldB = new TestTextPane(this, {200, 2, 296, *height - 2}, true);
    }
    ~TestCell() override { --*mAlive; }

    i32 PrefWidth(LPort&, i32) override { return *mWidth; }
    i32 PrefHeight(LPort&, i32) override { return *mHeight; }

    TestTextPane* mLabel;   // owned by the frame
    TestTextPane* mFieldA;  // owned by the frame
    TestTextPane* mFieldB;  // owned by the frame

private:
    std::shared_ptr<int> mAlive;  // outlives the list's members
    const i32* mWidth;
    const i32* mHeight;
};

class TestCellList : public LCellListPane {
public:
    TestCellList(LPane* owner, u32 mode, std::vector<std::string>* rows, bool keepCells = false,
                 bool keepSelection = false)
        : LCellListPane(owner, mode, keepSelection, keepCells), mRows(rows)
    {
    }
    ~TestCellList() override = default;

    LListCell* NewCell() override
    {
        if (mNoCells)
            return nullptr;
        ++mMade;
        return new TestCell(this, mAlive, &mCellWidth, &mCellHeight);
    }

    bool FillCell(LListCell* cell, const CLPoint& item) override
    {
        mFilled.push_back(item);
        if (item.mY < 0 || size_t(item.mY) >= mRows->size() || mRefused.count(item.mY))
            return false;
        auto* c = static_cast<TestCell*>(cell);
        const std::string row = std::to_string(item.mY);
        c->mLabel->SetText((*mRows)[size_t(item.mY)]);
        c->mFieldA->SetText("a" + row);
        c->mFieldB->SetText("b" + row);
        c->mFieldB->SetState(mOneField.count(item.mY) ? LPane::kOpDisable : LPane::kOpEnable);
        return true;
    }

    void PrepareCell(LListCell*) override { ++mPrepared; }

    // What the live cell of the item shows, or "" for none.
    std::string Shown(const CLPoint& item)
    {
        LListCell* cell = FindCell(item, true);
        return cell ? static_cast<TestCell*>(cell)->mLabel->Text() : std::string();
    }

    std::vector<std::string>* mRows;  // not owned
    std::set<i32> mRefused;
    std::set<i32> mOneField;  // rows whose field b is disabled
    std::vector<CLPoint> mFilled;
    bool mNoCells = false;
    i32 mCellWidth = 300;
    i32 mCellHeight = 20;
    int mMade = 0;
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);  // cells alive, the prototype too
    int mPrepared = 0;
};
