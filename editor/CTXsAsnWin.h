#pragma once

// The assignment windows: floating panels of a set document, each a column header over a list
// navigator that holds the list of its kind. The title and the column titles come from the
// window's 'CST#' list, the layout from its 'TLYO'; the header's columns follow the list's
// cell (name, memo and kind left-aligned, the others centred). The window's rectangle is kept
// in the preference record's named values under the window's position key: read when it is
// made (placed on a screen by the window manager) and written when it goes. The document makes
// a window on first use of its command and deletes it with itself; closing it hides it. Main
// thread only.

#include "controls/CColumnHeader.h"
#include "controls/LListNavi.h"
#include "editor/CTXsAiAsnList.h"
#include "editor/CTXsDiAsnList.h"
#include "editor/CTXsDoAsnList.h"
#include "framework/LFrame.h"

struct CRecord;
struct CTXsDocContext;

class CTXsAsnWin : public LFrame {
public:
    ~CTXsAsnWin() override;

    // The named values of the preference record that hold the window's rectangle, or null.
    CRecord* PrefParams() const;
    const char* PositionKey() const { return mPositionKey; }

    CColumnHeader mHeader;
    LListNavi mNavi;

protected:
    // next: the document (not owned); container null for a window of its own; context (not
    // owned) outlives the window. id names the layout and the strings.
    CTXsAsnWin(LHandler* next, LPane* container, const CTXsDocContext* context,
               const char* positionKey);
    // After the subclass made its list: the navigator's main pane, the layout, the title, one
    // header item per column, then the stored rectangle.
    void Init(CTXsAsnList* list, const char* id, u32 columns);
    // The centres of the extra columns (after name, memo, kind, unit and pin) in cell
    // coordinates, at most two; how many.
    virtual u32 ExtraColumns(i32 out[2]);

    void LayoutEnd(LPort& context, LLayoutInterp& interp) override;

    const CTXsDocContext* mContext; // not owned
    CTXsAsnList* mList = nullptr;   // not owned: the subclass's member

private:
    const char* mPositionKey;
};

class CTXsAiAsnWin : public CTXsAsnWin {
public:
    CTXsAiAsnWin(LHandler* next, LPane* container, const CTXsDocContext* context);
    ~CTXsAiAsnWin() override;

    CTXsAiAsnList mAiList;

protected:
    u32 ExtraColumns(i32 out[2]) override;
};

class CTXsDiAsnWin : public CTXsAsnWin {
public:
    CTXsDiAsnWin(LHandler* next, LPane* container, const CTXsDocContext* context);
    ~CTXsDiAsnWin() override;

    CTXsDiAsnList mDiList;

protected:
    u32 ExtraColumns(i32 out[2]) override;
};

class CTXsDoAsnWin : public CTXsAsnWin {
public:
    CTXsDoAsnWin(LHandler* next, LPane* container, const CTXsDocContext* context);
    ~CTXsDoAsnWin() override;

    CTXsDoAsnList mDoList;
};
