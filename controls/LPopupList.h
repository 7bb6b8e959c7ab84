#pragma once

// The pop-up list: a native pop-up of titled items (an empty title is a separator, which
// counts as an item), optionally kept sorted, with one selected item.
//
// Choosing an item is "LStdCtl_Selected"; the native list keeps showing the selected item
// meanwhile. Only when the event comes back unconsumed does the chosen item become the
// selection, followed by "LPopupList_Changed" when it differs; an owner that consumes the
// event keeps the old selection, shown and stored alike.
//
// A title pane made with the list as its parent announces itself ("LTitlePane_Constructing");
// the first one is the list's title until it announces its end ("LTitlePane_Destructing").
// Main thread only.

#include "controls/LStdCtl.h"

class LPopupList : public LStdCtl {
public:
    static constexpr u32 kSorted = 0x1;
    static constexpr u32 kFixedWidth = 0x2;

    // parent: next handler and container (not owned).
    LPopupList(LPane* parent, const LCtlSpec& spec, u32 style);
    ~LPopupList() override;

    LEvent HandleEvent(LEvent event) override;
    void SendSelected(PlatformControl* sender) override;
    LRegionRef ControlRegion(const CLRect& rect) override;
    i32 PrefWidth(LPort& port, i32 query) override;
    i32 PrefHeight(LPort& port, i32 query) override;

    u32 CountItems() const;
    // Empty past the end.
    LStr GetItemTitle(u32 index) const;
    // At index (clamped to 0..count); a selection at or after it moves up with its item.
    void InsertItem(const LStr& title, i32 index);
    // At the end, or for a sorted list before the first item the title sorts below.
    void AddItem(const LStr& title);
    // Clamped to the items (0 for none); sends nothing. The index chosen.
    i32 SetSelectedIndex(i32 index);
    // -1 before any selection.
    i32 GetSelectedIndex() const { return mSelected; }
    // The first item of that title; -1 when none.
    i32 FindItem(const LStr& title) const;

    u32 Style() const { return mStyle; }
    LPane* TitlePane() const { return mTitle; }

    // The order of a sorted list: below zero when title goes before an item of itemTitle.
    static int CompareTitles(const LStr& title, const LStr& itemTitle);

private:
    // Shows the stored selection natively (what it shows when it has none is the native's).
    void ShowSelection();

    i32 mSelected = -1;
    i32 mChosen = -1;   // the item the user chose, until its event comes back
    i32 mShown = -1;    // what the native list showed before the user chose
    u32 mStyle = 0;
    LPane* mTitle = nullptr; // not owned
};
