#pragma once

// The command words of the standard menu items, one word per command, held like the event
// names (framework/LEventNames.h) but not event names: menu items carry them and handlers
// recognise items by them (LMenuItem::HasCommand). The texts are the system's own.

extern const char* const LStdCmd_About;
extern const char* const LStdCmd_Close;
extern const char* const LStdCmd_Copy;
extern const char* const LStdCmd_Cut;
extern const char* const LStdCmd_Delete;
extern const char* const LStdCmd_Doc;
extern const char* const LStdCmd_Help;
extern const char* const LStdCmd_MenuKey;
extern const char* const LStdCmd_New;
extern const char* const LStdCmd_Open;
extern const char* const LStdCmd_Paste;
extern const char* const LStdCmd_Quit;
extern const char* const LStdCmd_Redo;
extern const char* const LStdCmd_Save;
extern const char* const LStdCmd_SaveAs;
extern const char* const LStdCmd_Undo;
extern const char* const LStdCmd_ViewPref;
