#pragma once

// The user's own menu keys. "LStdCmd_MenuKey" (Run) arms a capture: the next time a menu opens
// every item is enabled, and the item the user then chooses (from a menu or by its key) is not
// carried out but registered: the capture dialog (CMenuKeyDlg) asks for a key, and the key is
// stored for the item and applied to the menus at once.
//
// The assignments are a parameter table of one column whose rows hold "cmd" (the item's first
// command word), "text" (the item's text when it was assigned) and "key" (a key spec of
// framework/LMenuKeys.h; empty means "no key"). An item takes the key of the first row of its
// command whose text is its own, else of the last row of its command; of two items that would
// get the same key, the one whose row is later in the table keeps it. Items whose key comes
// from their menu resource are never changed, and their keys cannot be given to other items.
// The table persists in the preference record ('PREF' field 2).
//
// The keys reach every window at once: the application's menus are shared by every window's
// menu bar, and the menus of every window's own menu set are updated too. Keys are matched by
// the framework's key lookup alone (framework/LMenuBar.h), never by shortcuts of the toolkit.
//
// The registrar is a member of the application object, whose handler gives it every event
// first (HandleEvent). Idle, armed (after Run, until the next menu opening or choice) and
// capturing (a menu opened while armed, until a choice or the next opening; opening a submenu
// or moving along the bar is the same opening). Main thread only.

#include "document/Forward.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/LEvent.h"

class LHandler;
class LMenuBar;
class LMenuItem;

class CMenuKeyReg {
public:
    // owner: the application object, which becomes the item tracer while armed (not owned).
    explicit CMenuKeyReg(LHandler* owner);
    ~CMenuKeyReg();
    CMenuKeyReg(const CMenuKeyReg&) = delete;
    CMenuKeyReg& operator=(const CMenuKeyReg&) = delete;

    // A copy of the parameter table in the record's field replaces the table, which is cleaned
    // and applied to the menus; a field holding anything else is ignored.
    void Load(CRecord* prefs, u8 field);
    // A copy of the table replaces the field's sub-record, without undo.
    void Save(CRecord* prefs, u8 field);

    // "LStdCmd_MenuKey": arms the capture.
    void Run();
    // True when it took the event (the application consumes it then).
    bool HandleEvent(const LEvent& event);

    // The table's keys on every item of the bar (see above); the native menus are rebuilt.
    void Apply(LMenuBar* bar);
    // Drops rows without a command, older rows of the same command and text, and rows without
    // a key unless they tell an item from a sibling of the same command.
    void CleanTable();
    // Asks for a key for the item and stores it.
    void RegisterItem(LMenuItem* item);
    // Message n of 'CST#' "CMENUKEYREG" in a message box.
    void ShowMessage(u32 n);

    // Apply on the global bar and on the menu set of every window.
    void ApplyEverywhere();

    CRecord* Table() const { return mTable; }
    bool IsArmed() const { return mArmed != 0; }
    bool IsCapturing() const { return mCapturing != 0; }

private:
    void StoreRow(LMenuItem* item, const LStr& key);

    LHandler* mOwner;           // not owned
    CRecord* mTable = nullptr;  // owned; YUND PRMT
    u8 mArmed = 0;
    u8 mCapturing = 0;
};

// Names of the table's values.
inline constexpr char kMenuKeyCmd[] = "cmd";
inline constexpr char kMenuKeyText[] = "text";
inline constexpr char kMenuKeyKey[] = "key";
