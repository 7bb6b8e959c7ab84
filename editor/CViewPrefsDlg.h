#pragma once

// The view preferences dialog: a modeless window with the list of the four font slots, each
// row showing the slot's name and its family. Clicking a family (or focusing its row) attaches
// the shared font panel to that slot: every font the user picks there is stored for the slot
// (CViewPrefs::SetFont), which every window follows at once. Clearing a family (Delete or
// Backspace in its field) gives the slot back its standard font.
//
//   CViewPrefsDlg   the window (kind 1, closable), laid out by 'TLYO' "CVIEWPREFSDLG", titled
//                   by string 0 of 'CST#' "CVIEWPREFSDLG"; it fits its window to its preferred
//                   size whenever the fonts change
//   CVPFontList     one column, four rows (row i is slot i), names from 'CST#' "CVPFONTLIST"
//   CVPFontCell     name, family slot and separator, laid out by 'TLYO' "CVPFONTCELL"
//
// The font panel is attached only while the list is shown in a shown window and focused; the
// panel's choices are ignored while a modal dialog is in front. Main thread only.

#include "controls/CTextSlot.h"
#include "controls/LCellListPane.h"
#include "controls/LDialog.h"
#include "controls/LListCell.h"
#include "controls/LSeparator.h"
#include "controls/LTextPane.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/FontPanel.h"

class CVPFontCell : public LListCell {
public:
    explicit CVPFontCell(LPane* list);

    LTextPane mName;
    CTextSlot mFamily;
    LSeparator mLine;
};

class CVPFontList : public LCellListPane {
public:
    explicit CVPFontList(LPane* owner);
    ~CVPFontList() override;

    LListCell* NewCell() override;
    bool FillCell(LListCell* cell, const CLPoint& item) override;
    // Re-layout keeps the items as wide as the list.
    i32 ItemSizing(CLPoint& size) override;

    LEvent HandleEvent(LEvent event) override;
    void OnStateChange(u32 op) override;
    void OnRectChanged(const CLRect& old) override;

    // The font panel for the focused row's slot, starting at its font; only while the list is
    // focused in the key window.
    void ChooseFont(bool modal);
    // Stores the slot's font and gives its family field the focus again.
    void ApplyFont(u32 slot, const LStr& family, f32 size);

    // The cell's family field, when pane is the family field of one of the live cells.
    CVPFontCell* CellOfFamily(LHandler* pane, CLPoint& item) const;

private:
    static void FontChosen(void* ref, const LFontRecord& font, u32 reason);

    LRefOf<LStrListHolder> mNames;
};

class CViewPrefsDlg : public LDialog {
public:
    // owner: the next handler (the application). Built hidden; Show shows it.
    explicit CViewPrefsDlg(LHandler* owner);

    void OnStateChange(u32 op) override;

    CVPFontList& List() { return mList; }

private:
    CVPFontList mList;
};
