#pragma once

// The name words of every event of the system, one per name, in one place. An event is
// made from its word (LEvent::Make(LPane_Focus, ...)), never from a literal. Each word is
// named after its text; the texts are the system's own and are kept exactly as they are
// spelt, misspellings included. Words are constants, initialised before any code runs, so
// static initialisers may use them.

// LHandler
extern const char* const LHandler_Mode;
extern const char* const LHandler_Destructing;

// CExtCmd
extern const char* const CExtCmd_Open;
extern const char* const CExtCmd_AE;

// CMainLoopBase
extern const char* const CMainLoopBase_Quit;
extern const char* const CMainLoopBase_Switch;
extern const char* const CMainLoopBase_Deferred;

// CDoc
extern const char* const CDoc_Active;
extern const char* const CDoc_Close;

// LMenuBar, LMenu, LMenuItem, LMenuTracer
extern const char* const LMenuBar_Ready;
extern const char* const LMenuBar_Added;
extern const char* const LMenu_ItemAdded;
extern const char* const LMenu_Destructing;
extern const char* const LMenuItem_Selected;
extern const char* const LMenuTracer_Trace;

// LTimer, LAsyncSignal, LAsyncTimer
extern const char* const LTimer_Expire;
extern const char* const LAsyncSignal_X;
extern const char* const LAsyncTimer_Expire;

// LKeyboard
extern const char* const LKeyboard_Down;
extern const char* const LKeyboard_Up;
extern const char* const LKeyboard_Char;

// LMouse
extern const char* const LMouse_Click;
extern const char* const LMouse_Release;
extern const char* const LMouse_Move;
extern const char* const LMouse_Cursor;
extern const char* const LMouse_Wheel;
extern const char* const LMouse_Leave;
extern const char* const LMouse_Bkgnd;
extern const char* const LMouse_Context;

// LWindow, LWindowPlacer
extern const char* const LWindow_Close;
extern const char* const LWindow_Activate;
extern const char* const LWindow_Deativate; // sic: the name is spelt so
extern const char* const LWindow_Update;
extern const char* const LWindow_Click;
extern const char* const LWindow_Cursor;
extern const char* const LWindow_Wheel;
extern const char* const LWindow_Place;
extern const char* const LWindow_Bkgnd;
extern const char* const LWindow_Context;
extern const char* const LWindow_Focus;
extern const char* const LWindow_Unfocus;
extern const char* const LWindowPlacer_Grow;
extern const char* const LWindowPlacer_Sizing;
extern const char* const LWindowPlacer_Prefer;

// LFrame
extern const char* const LFrame_Constructing;
extern const char* const LFrame_Destructing;
extern const char* const LFrame_Close;
extern const char* const LFrame_Activate;
extern const char* const LFrame_Deactivate;
extern const char* const LFrame_Place;

// LPane, LTitlePane
extern const char* const LPane_Constructing;
extern const char* const LPane_Destructing;
extern const char* const LPane_ReqFocus;
extern const char* const LPane_ReqCapture;
extern const char* const LPane_Pref;
extern const char* const LPane_UpdateNow;
extern const char* const LPane_Defer;
extern const char* const LPane_Deferred;
extern const char* const LPane_Focus;
extern const char* const LPane_Unfocus;
extern const char* const LTitlePane_Constructing;
extern const char* const LTitlePane_Destructing;

// LDrop, LDropPane, CDragger, CListDragDropHelper, CScrollHelper
extern const char* const LDrop_EnterWin;
extern const char* const LDrop_Sense;
extern const char* const LDrop_Enter;
extern const char* const LDrop_Drag;
extern const char* const LDrop_Leave;
extern const char* const LDrop_Drop;
extern const char* const LDropPane_Enter;
extern const char* const LDropPane_Leave;
extern const char* const LDropPane_Drag;
extern const char* const LDropPane_Drop;
extern const char* const CDragger_Drag;
extern const char* const CDragger_End;
extern const char* const CListDragDropHelper_Sense;
extern const char* const CScrollHelper_Scroll;

// LDialog
extern const char* const LDialog_Default;
extern const char* const LDialog_Escape;

// Controls
extern const char* const LStdCtl_Selected;
extern const char* const LStdCheck_Change;
extern const char* const LPopupList_Changed;
extern const char* const LScrollBar_Up;
extern const char* const LScrollBar_Dw;
extern const char* const LScrollBar_PgUp;
extern const char* const LScrollBar_PgDw;
extern const char* const LScrollBar_Thumb;
extern const char* const LScrollBar_Change;
extern const char* const CStateButton_Push;
extern const char* const CStateButton_Unpush;
extern const char* const CStateButton_DblClk;
extern const char* const CSlider_Click;
extern const char* const CSlider_Change;
extern const char* const CNumVol_Move;
extern const char* const CNumVol_Fix;
extern const char* const LNumEdit_Enter;
extern const char* const LEditText_Down;
extern const char* const LEditText_Change;
extern const char* const LEditText_Unfocused;
extern const char* const CEditText_Change;
extern const char* const CEditText_Scroll;
extern const char* const CRespText_Click;
extern const char* const CTextSlot_Click;
extern const char* const CTextSlot_Changed;
extern const char* const CEqCtl_Change;
extern const char* const CPianoKbd_CEv_On;
extern const char* const CPianoKbd_CEv_Off;
extern const char* const CHeaderFrame_Selected;

// Lists
extern const char* const LListPane_Clicked;
extern const char* const LListPane_Change;
extern const char* const LListPane_SelChange;
extern const char* const LListNavi_Navi;

// Document model and editor
extern const char* const CUndoStrm_Find;
extern const char* const CViewPrefs_Changed;
extern const char* const CTXsView_Ext;
extern const char* const CTXsView_CScrl_Scroll;
extern const char* const CTXsFndrList_UserSel;
