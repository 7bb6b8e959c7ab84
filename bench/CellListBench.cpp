// Scrolling a 10,000-row, 6-column cell list, by pages and by rows, on Qt's offscreen platform.
// Each step scrolls, moves the mouse over an item (so the live cells follow it, as they do
// under a real mouse) and draws what the step invalidated into an offscreen port. Prints the
// time per step (median, mean and worst) against the budget of 16 ms, and the most cells that
// were alive at once against the bound of recycling lists: the current cell and one more (no
// cell holds the focus here), besides the prototype.
//
//   CellListBench [steps]    default 300 of each kind

#include "controls/LCellListPane.h"
#include "framework/LBitmapGC.h"
#include "framework/LOffscreen.h"
#include "framework/LPainters.h"
#include "framework/LPort.h"
#include "framework/LTextBox.h"
#include "platform/PlatformGuiApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr i32 kRows = 10000;
constexpr i32 kCols = 6;
constexpr i32 kCellWidth = 120;
constexpr i32 kCellHeight = 20;
constexpr i32 kRowsShown = 30;

// What the list invalidates, collected until the next drawing.
class BenchHost : public LPane {
public:
    BenchHost() : LPane(nullptr, nullptr) { mFlags |= kWindowShown | kWindowActive; }
    LEvent HandleEvent(LEvent) override { return LEvent{}; }
    void Invalidate(const LRegionRef& redraw, const LRegionRef& erase) override
    {
        LRegion::Union(mDirty, redraw);
        LRegion::Union(mDirty, erase);
    }
    void GetDrawContext(LDrawContext& context) override
    {
        context.mVisible = LRegion::FromRect(mRect);
    }
    LRegionRef mDirty;
};

class BenchText : public LPane {
public:
    BenchText(LPane* cell, const CLRect& rect) : LPane(cell, cell) { mRect = rect; }
    void Draw(LPort& port) override
    {
        mBox.SetText(mText);
        mBox.SetRect(mRect);
        mBox.Draw(port);
    }
    LStr mText;
    LTextBox mBox;
};

class BenchCell : public LListCell {
public:
    explicit BenchCell(LPane* list) : LListCell(list)
    {
        mName = new BenchText(this, {4, 2, 80, kCellHeight - 2});
        mValue = new BenchText(this, {82, 2, kCellWidth - 2, kCellHeight - 2});
    }
    i32 PrefWidth(LPort&, i32) override { return kCellWidth; }
    i32 PrefHeight(LPort&, i32) override { return kCellHeight; }
    BenchText* mName;   // owned by the frame
    BenchText* mValue;  // owned by the frame
};

class BenchList : public LCellListPane {
public:
    explicit BenchList(LPane* owner) : LCellListPane(owner, CCellSelection::kExtended, false, false) {}
    ~BenchList() override = default;
    LListCell* NewCell() override { return new BenchCell(this); }
    bool FillCell(LListCell* cell, const CLPoint& item) override
    {
        auto* c = static_cast<BenchCell*>(cell);
        char name[32];
        char value[32];
        std::snprintf(name, sizeof name, "r%d c%d", item.mY, item.mX);
        std::snprintf(value, sizeof value, "%d", item.mY * kCols + item.mX);
        c->mName->mText = LStr(name);
        c->mValue->mText = LStr(value);
        return true;
    }
};

struct Figures {
    std::vector<double> mMs;
    u32 mMostCells = 0;
};

void Print(const char* what, Figures& f)
{
    std::sort(f.mMs.begin(), f.mMs.end());
    double sum = 0;
    for (double ms : f.mMs)
        sum += ms;
    std::printf("%-16s %5zu steps  median %7.3f ms  mean %7.3f ms  worst %7.3f ms  (budget 16 ms)  "
                "cells alive at most %u (bound 2, prototype aside)\n",
                what, f.mMs.size(), f.mMs[f.mMs.size() / 2], sum / double(f.mMs.size()),
                f.mMs.back(), f.mMostCells);
}

}  // namespace

int main(int argc, char** argv)
{
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    PlatformGuiApp app(qtArgc, argv);
    if (!app.IsValid())
        return 1;

    const CLRect area{0, 0, kCols * kCellWidth, kRowsShown * kCellHeight};
    LOffscreenRef offscreen = LOffscreen::Create(u32(area.Width()), u32(area.Height()), 32, false, true);
    if (!offscreen)
        return 1;
    BenchHost host;
    host.SetRect(area);
    BenchList list(&host);
    list.SetRect(area);
    list.SetState(LPane::kOpWindowShown);
    list.SetState(LPane::kOpWindowActive);
    LThemeColorRef paper;
    SetRGBColor(paper, 0xFF, 0xFF, 0xFF, 0);
    list.SetBackColor(paper);
    list.InsertCols(0, kCols);
    list.InsertRows(0, kRows);
    list.GetPrototypeCell();

    auto step = [&](i32 firstRow, i32 hoverRow, Figures& f) {
        const auto start = std::chrono::steady_clock::now();
        list.ScrollTo({0, firstRow});
        const CLRect r = list.ItemRect({(hoverRow + firstRow) % kCols, hoverRow + firstRow});
        list.FindPaneAt({r.mLeft + 90, r.mTop + 10});
        {
            LBitmapGC gc(offscreen);
            LPortClipSaver clip(gc.IntersectClip(host.mDirty));
            list.Draw(gc);
        }
        host.mDirty.Release();
        const auto end = std::chrono::steady_clock::now();
        f.mMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        f.mMostCells = std::max(f.mMostCells, list.CellCount());
    };

    Figures pages;
    Figures rows;
    const i32 lastFirst = list.MaxFirstRow();
    for (int i = 0; i < steps; ++i)
        step(i32((i64(i) * kRowsShown) % (lastFirst + 1)), i % kRowsShown, pages);
    for (int i = 0; i < steps; ++i)
        step(std::min(i + 1, lastFirst), (i * 7) % kRowsShown, rows);
    Print("scroll by pages", pages);
    Print("scroll by rows", rows);
    return 0;
}
