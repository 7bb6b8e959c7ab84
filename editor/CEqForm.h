#pragma once

// The parameter form: a column of rows, each a right-aligned label and one control
// (controls/CEqControls.h or the separator below), made from the control blocks of a template
// item. The form lays itself out: labels in a column as wide as the widest, the controls to
// their right, 4 pixels between rows and round the content; it then takes its size and tells
// its next handler ("LPane_Pref") when that changed. It lays out again when the view
// preferences change (op 23) and when a control asks ("LPane_Pref").
//
// The controls' next handler is the form, whose next handler is its owner: "CEqCtl_Change"
// goes on to the owner. Main thread only.

#include "controls/CEqCtl.h"
#include "controls/LSeparator.h"
#include "framework/LFrame.h"

#include <vector>

class LTextPane;
class LTmplNode;

// A control without a value whose pane is a horizontal line across the whole form.
class CEqSeparator : public CEqCtl, public CEqPane<LSeparator> {
public:
    CEqSeparator(LPane* form, const CEqFormStyle& style, const LTmplRoot* block);
    ~CEqSeparator() override;

    LEvent HandleEvent(LEvent event) override;
    LPane* GetPane() override;
    // {0, y, the form's width, y + the line's preferred height}; x is not used.
    LPane* Place(LPort& context, i32 x, i32 y) override;
    // Op 8 (the form moved or was resized): placed again at its current top.
    void OnStateChange(u32 op) override;
};

class CEqForm : public LFrame {
public:
    // parent (not owned) is next handler and container.
    explicit CEqForm(LPane* parent);
    ~CEqForm() override;

    // Deletes the rows, keeps a copy of style, makes one row per control block of controls
    // (an item whose blocks are the control blocks; null makes none) and lays out. Blocks of
    // another "type" than separator, numeric, selector, check or edittext make no row.
    void Build(const CEqFormStyle& style, const LTmplNode* controls);
    // The first control whose identifier is id; null.
    CEqCtl* FindById(const LStr& id);
    void LayOutRows();

    u32 RowCount() const { return u32(mRows.size()); }
    CEqCtl* ControlAt(u32 row) const { return mRows[row].mControl; }
    LTextPane* LabelAt(u32 row) const { return mRows[row].mLabel; }
    const CEqFormStyle& Style() const { return mStyle; }

    LEvent HandleEvent(LEvent event) override;
    void OnStateChange(u32 op) override;
    // What the last layout found: the content width + 4, and the height it took.
    i32 PrefWidth(LPort& context, i32 code) override;
    i32 PrefHeight(LPort& context, i32 code) override;

private:
    struct Row {
        LTextPane* mLabel; // owned
        CEqCtl* mControl;  // owned
        bool mSpansForm;   // a separator
    };
    void DeleteRows();

    std::vector<Row> mRows;
    CEqFormStyle mStyle;
    i32 mPrefWidth = 4;
    bool mLayingOut = false;
};
