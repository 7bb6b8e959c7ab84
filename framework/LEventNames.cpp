/*
 * Defines the constants behind the event names, with one macro turning each identifier into its
 * own text: TAVRIX_EVENT_NAME(LPane_Focus) becomes a constant pointer to "LPane_Focus".
 * LEvent::Make takes such a word as an event's name and LEvent::Is compares texts, so the spelling
 * of an identifier is the value that travels. Including the header matters for linkage: a
 * namespace-scope const is otherwise private to its source file, and the earlier extern
 * declarations are what let other files link to these definitions. A new word therefore needs a
 * line in both places.
 */
#include "framework/LEventNames.h"

// Each word holds its own name as text.
#define TAVRIX_EVENT_NAME(word) const char* const word = #word

// LHandler
TAVRIX_EVENT_NAME(LHandler_Mode);
// The class prefix is part of the text, so this name differs from LMenu_Destructing,
// LFrame_Destructing and LPane_Destructing; testing an event for one does not match the others.
TAVRIX_EVENT_NAME(LHandler_Destructing);

// CExtCmd
TAVRIX_EVENT_NAME(CExtCmd_Open);
TAVRIX_EVENT_NAME(CExtCmd_AE);

// CMainLoopBase
TAVRIX_EVENT_NAME(CMainLoopBase_Quit);
TAVRIX_EVENT_NAME(CMainLoopBase_Switch);
TAVRIX_EVENT_NAME(CMainLoopBase_Deferred);

// CDoc
TAVRIX_EVENT_NAME(CDoc_Active);
TAVRIX_EVENT_NAME(CDoc_Close);

// LMenuBar, LMenu, LMenuItem, LMenuTracer
TAVRIX_EVENT_NAME(LMenuBar_Ready);
TAVRIX_EVENT_NAME(LMenuBar_Added);
TAVRIX_EVENT_NAME(LMenu_ItemAdded);
TAVRIX_EVENT_NAME(LMenu_Destructing);
TAVRIX_EVENT_NAME(LMenuItem_Selected);
TAVRIX_EVENT_NAME(LMenuTracer_Trace);

// LTimer, LAsyncSignal, LAsyncTimer
TAVRIX_EVENT_NAME(LTimer_Expire);
TAVRIX_EVENT_NAME(LAsyncSignal_X);
TAVRIX_EVENT_NAME(LAsyncTimer_Expire);

// LKeyboard
TAVRIX_EVENT_NAME(LKeyboard_Down);
TAVRIX_EVENT_NAME(LKeyboard_Up);
TAVRIX_EVENT_NAME(LKeyboard_Char);

// LMouse
TAVRIX_EVENT_NAME(LMouse_Click);
TAVRIX_EVENT_NAME(LMouse_Release);
TAVRIX_EVENT_NAME(LMouse_Move);
TAVRIX_EVENT_NAME(LMouse_Cursor);
TAVRIX_EVENT_NAME(LMouse_Wheel);
TAVRIX_EVENT_NAME(LMouse_Leave);
TAVRIX_EVENT_NAME(LMouse_Bkgnd);
TAVRIX_EVENT_NAME(LMouse_Context);

// LWindow, LWindowPlacer
TAVRIX_EVENT_NAME(LWindow_Close);
TAVRIX_EVENT_NAME(LWindow_Activate);
// Changing the spelling here and in the header would also change the text, and code comparing
// against the present text would no longer match.
TAVRIX_EVENT_NAME(LWindow_Deativate);
TAVRIX_EVENT_NAME(LWindow_Update);
TAVRIX_EVENT_NAME(LWindow_Click);
TAVRIX_EVENT_NAME(LWindow_Cursor);
TAVRIX_EVENT_NAME(LWindow_Wheel);
TAVRIX_EVENT_NAME(LWindow_Place);
TAVRIX_EVENT_NAME(LWindow_Bkgnd);
TAVRIX_EVENT_NAME(LWindow_Context);
TAVRIX_EVENT_NAME(LWindow_Focus);
TAVRIX_EVENT_NAME(LWindow_Unfocus);
TAVRIX_EVENT_NAME(LWindowPlacer_Grow);
TAVRIX_EVENT_NAME(LWindowPlacer_Sizing);
TAVRIX_EVENT_NAME(LWindowPlacer_Prefer);

// LFrame
TAVRIX_EVENT_NAME(LFrame_Constructing);
TAVRIX_EVENT_NAME(LFrame_Destructing);
TAVRIX_EVENT_NAME(LFrame_Close);
TAVRIX_EVENT_NAME(LFrame_Activate);
TAVRIX_EVENT_NAME(LFrame_Deactivate);
TAVRIX_EVENT_NAME(LFrame_Place);

// LPane, LTitlePane
TAVRIX_EVENT_NAME(LPane_Constructing);
TAVRIX_EVENT_NAME(LPane_Destructing);
TAVRIX_EVENT_NAME(LPane_ReqFocus);
TAVRIX_EVENT_NAME(LPane_ReqCapture);
TAVRIX_EVENT_NAME(LPane_Pref);
TAVRIX_EVENT_NAME(LPane_UpdateNow);
TAVRIX_EVENT_NAME(LPane_Defer);
// Starts with the whole of LPane_Defer, so the two are told apart only by comparing complete
// names, not a prefix.
TAVRIX_EVENT_NAME(LPane_Deferred);
TAVRIX_EVENT_NAME(LPane_Focus);
TAVRIX_EVENT_NAME(LPane_Unfocus);
TAVRIX_EVENT_NAME(LTitlePane_Constructing);
TAVRIX_EVENT_NAME(LTitlePane_Destructing);

// LDrop, LDropPane, CDragger, CListDragDropHelper, CScrollHelper
TAVRIX_EVENT_NAME(LDrop_EnterWin);
TAVRIX_EVENT_NAME(LDrop_Sense);
TAVRIX_EVENT_NAME(LDrop_Enter);
TAVRIX_EVENT_NAME(LDrop_Drag);
TAVRIX_EVENT_NAME(LDrop_Leave);
TAVRIX_EVENT_NAME(LDrop_Drop);
TAVRIX_EVENT_NAME(LDropPane_Enter);
TAVRIX_EVENT_NAME(LDropPane_Leave);
TAVRIX_EVENT_NAME(LDropPane_Drag);
TAVRIX_EVENT_NAME(LDropPane_Drop);
TAVRIX_EVENT_NAME(CDragger_Drag);
TAVRIX_EVENT_NAME(CDragger_End);
TAVRIX_EVENT_NAME(CListDragDropHelper_Sense);
TAVRIX_EVENT_NAME(CScrollHelper_Scroll);

// LDialog
TAVRIX_EVENT_NAME(LDialog_Default);
TAVRIX_EVENT_NAME(LDialog_Escape);

// Controls
TAVRIX_EVENT_NAME(LStdCtl_Selected);
TAVRIX_EVENT_NAME(LStdCheck_Change);
TAVRIX_EVENT_NAME(LPopupList_Changed);
TAVRIX_EVENT_NAME(LScrollBar_Up);
// The macro copies abbreviations as they stand: the text is "LScrollBar_Dw", and a test for a
// longer spelling would fail.
TAVRIX_EVENT_NAME(LScrollBar_Dw);
TAVRIX_EVENT_NAME(LScrollBar_PgUp);
TAVRIX_EVENT_NAME(LScrollBar_PgDw);
TAVRIX_EVENT_NAME(LScrollBar_Thumb);
TAVRIX_EVENT_NAME(LScrollBar_Change);
TAVRIX_EVENT_NAME(CStateButton_Push);
TAVRIX_EVENT_NAME(CStateButton_Unpush);
TAVRIX_EVENT_NAME(CStateButton_DblClk);
TAVRIX_EVENT_NAME(CSlider_Click);
TAVRIX_EVENT_NAME(CSlider_Change);
TAVRIX_EVENT_NAME(CNumVol_Move);
TAVRIX_EVENT_NAME(CNumVol_Fix);
TAVRIX_EVENT_NAME(LNumEdit_Enter);
TAVRIX_EVENT_NAME(LEditText_Down);
TAVRIX_EVENT_NAME(LEditText_Change);
TAVRIX_EVENT_NAME(LEditText_Unfocused);
// Differs from LEditText_Change in its first letter alone; they are separate words with separate
// texts.
TAVRIX_EVENT_NAME(CEditText_Change);
TAVRIX_EVENT_NAME(CEditText_Scroll);
TAVRIX_EVENT_NAME(CRespText_Click);
TAVRIX_EVENT_NAME(CTextSlot_Click);
TAVRIX_EVENT_NAME(CTextSlot_Changed);
TAVRIX_EVENT_NAME(CEqCtl_Change);
TAVRIX_EVENT_NAME(CPianoKbd_CEv_On);
TAVRIX_EVENT_NAME(CPianoKbd_CEv_Off);
TAVRIX_EVENT_NAME(CHeaderFrame_Selected);

// Lists
TAVRIX_EVENT_NAME(LListPane_Clicked);
TAVRIX_EVENT_NAME(LListPane_Change);
TAVRIX_EVENT_NAME(LListPane_SelChange);
TAVRIX_EVENT_NAME(LListNavi_Navi);

// Document model and editor
TAVRIX_EVENT_NAME(CUndoStrm_Find);
TAVRIX_EVENT_NAME(CViewPrefs_Changed);
TAVRIX_EVENT_NAME(CTXsView_Ext);
// Both underscores belong to the text, which is "CTXsView_CScrl_Scroll"; the macro stringizes the
// whole identifier and splits nothing.
TAVRIX_EVENT_NAME(CTXsView_CScrl_Scroll);
TAVRIX_EVENT_NAME(CTXsFndrList_UserSel);

#undef TAVRIX_EVENT_NAME
