#pragma once

// The menu bar: the menus of the application, left to right, built from a 'TMNB' string list
// (string i names the 'TMNU' list of the i-th menu; the application's bar is "APP").
//
// Refresh protocol, before a menu shows and before a key chooses an item (Refresh): every item
// is reset (disabled, its resource text), then {"LMenuBar_Ready", sender = the bar, target =
// the menu target, or the bar itself when there is none} walks the chain; each handler enables
// and marks the commands it serves on the sender (EnableCommand, MarkCommand) and passes it
// on. When the event comes back to the bar, the bar rebuilds every menu's native mirror.
// A choice sends {"LMenuItem_Selected", sender = the item, target = the menu target}.
//
// One timer pass after the bar was built or an item was added to one of its menus
// ("LMenu_ItemAdded"), the bar sends {"LMenuBar_Added", sender = the bar, target = its next
// handler} and rebuilds the native mirrors when it comes back.
//
// The first bar made (not a menu set) becomes the global bar until it is destroyed; the main
// loop makes it from "APP" with the application as next handler. Only the global bar has
// native bars: every ordinary window shows one (LMenuBarHost) with the global bar's menus in
// order, and the native menus' choices and openings come to the global bar.
//
// While the item tracer is set (SetItemTracer; the menu-key registration sets it), the three
// item lookups send {"LMenuItem_Selected", sender = the found item, target = the tracer}
// instead (nothing when none is found) and return null.
//
// The bar owns the menus whose owner it is; others are only let go when it is destroyed.
// Main thread only.

#include "foundation/LArray.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/LHandler.h"
#include "framework/LMenu.h"
#include "framework/LTimer.h"
#include "platform/PlatformMenu.h"

class LMenuBarHost;
class LMenuItem;
class LResSource;

class LMenuBar : public LHandler, public SSLink, private PlatformMenuReceiver {
public:
    // Builds the menus of the 'TMNB' list tmnb from source (null: the resource chain); a
    // missing list gives an empty bar. Starts the refresh timer.
    LMenuBar(LHandler* next, const char* tmnb, LResSource* source = nullptr);
    // An empty bar.
    explicit LMenuBar(LHandler* next);
    ~LMenuBar() override;

    // The global bar, or null.
    static LMenuBar* Current();
    bool IsGlobal() const { return Current() == this; }

    LEvent HandleEvent(LEvent event) override;
    // The next handler (the list link has a Next of its own).
    using LHandler::Next;

    void ResetItems();
    // LMenu::EnableCommand over every menu.
    void EnableCommand(const char* word, const char* text = nullptr, bool textOnly = false);
    // LMenu::MarkCommand over every menu; true when an item was marked.
    bool MarkCommand(const char* word, const char* text = nullptr);
    // The first menu named name, else the first submenu of that name found depth-first below
    // a menu; null.
    LMenu* FindMenu(const char* name);
    // The menu's index in the bar (parent null), or its parent menu and its item's index
    // there; -1 when absent.
    i32 LocateMenu(const LMenu* menu, LMenu** parent);

    // Appends a menu; a menu without owner gets this bar as owner.
    void AddMenu(LMenu* menu);
    // Appends a menu, shown before the menu before (at the end when null or absent).
    void InsertMenu(LMenu* menu, LMenu* before);
    // Takes a menu out (its owner cleared when it was this bar); does not delete it.
    void RemoveMenu(LMenu* menu);
    u32 MenuCount() const;
    LMenu* MenuAt(u32 index) const;

    // The first match over the menus left to right (LMenu's lookups).
    LMenuItem* FindItemByNative(PlatformMenuItemId native);
    LMenuItem* FindItemByCommand(const char* word);
    LMenuItem* FindItemByKey(const char* keySpec);

    // Every item of every menu, depth-first into submenus.
    void ForEachItem(void* context, LMenu::ItemFunction function);
    // The function for every item of the global bar, when there is one.
    static void ApplyToCurrent(void* context, LMenu::ItemFunction function);
    static void SetItemTracer(LHandler* tracer);
    static LHandler* ItemTracer();

    // The refresh protocol above for target (null: the bar itself).
    void Refresh(LHandler* target);
    // Refreshes for target and chooses the enabled item whose key spec is keySpec (the
    // canonical text of a key press, FormatKeyCombo): "LMenuItem_Selected" from the item to
    // target, or to the item tracer while one is set. False when there was no such item. The
    // window matches keys with Ctrl, Alt or Meta so before its focused pane sees them; the
    // application matches the plain keys that the panes let pass.
    bool ChooseByKey(const char* keySpec, LHandler* target);
    // The same for the enabled item carrying a command word (Delete and Backspace choose
    // "LStdCmd_Delete").
    bool ChooseByCommand(const char* word, LHandler* target);
    void RebuildNative();

    // The menus that native bars show, in order.
    u32 NativeMenuCount() const { return mNativeOrder.Count(); }
    LMenu* NativeMenuAt(u32 index) const;
    // Native bars showing this bar (not owned; LMenuBarHost registers itself).
    void AddHost(LMenuBarHost* host);
    void RemoveHost(LMenuBarHost* host);

protected:
    // For menu sets: never the global bar.
    struct NotGlobal {};
    LMenuBar(LHandler* next, const char* tmnb, LResSource* source, NotGlobal);

private:
    friend class LMenuSet;
    // Puts a menu into the list only, at the end or the front, and takes it out again; the
    // owner stays. A menu set's menus move so: its window's bar shows them.
    void LinkMenu(LMenu* menu, bool atFront);
    void UnlinkMenu(LMenu* menu);

    void BecomeGlobalIfFirst();
    void Build(const char* tmnb, LResSource* source);
    void UpdateHosts();
    LMenuItem* Traced(LMenuItem* found);
    LMenuItem* FindKeyUntraced(const char* keySpec);
    LMenuItem* FindCommandUntraced(const char* word);
    // Sends the choice of found (when not null) to the tracer or else to target.
    bool Choose(LMenuItem* found, LHandler* target);

    // PlatformMenuReceiver (the global bar)
    void MenuTrackingBegins(PlatformMenuBar* bar) override;
    void ItemChosen(PlatformMenu* menu, PlatformMenuItemId item) override;
    void QuitChosen() override;

    SSListOf<LMenu> mMenus;           // left to right
    LTimer mRefreshTimer{this};
    LArrayOf<LMenu*> mNativeOrder;    // not owned; the menus native bars show
    LArrayOf<LMenuBarHost*> mHosts;   // not owned
};

// The target of menu commands now: the main loop's menu target (framework/CMacMainLoop.h);
// null when there is no main loop.
LHandler* CurrentMenuTarget();
