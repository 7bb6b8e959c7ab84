#pragma once

// One menu: a name that code finds it by ("EDIT", "WINDOW"), a title, its items in order and
// its native mirror (platform/PlatformMenu.h).
//
// A 'TMNU' string list makes a menu: string 0 holds the name and the title on two lines; every
// further string is one item of four lines: command word, text, key spec, the name of a 'TMNU'
// list to use as submenu (a missing line is empty, an empty text makes a separator). Reading
// stops after the item with "LStdCmd_Quit", and the separators right before it go: the quit
// item stays (so that handlers can enable it) but gets no native item of its own.
//
// The application menu is the menu whose title is the single character 0x14. Its native menu
// has the application's name as title and, after the items, a quit item of the platform that
// mirrors the menu bar's "LStdCmd_Quit" item: its text (templated with the application's name,
// "%0") and key, and enabled while that item is. Choosing it starts the quit sequence, which
// the application may veto (CMainLoopBase::Quit).
//
// Native mirror: inserting an item inserts its native item at once, with its text; the item's
// state, key text and submenu reach the native item when the menu is rebuilt (RebuildNative),
// which the menu bar does one pump after an insertion ("LMenu_ItemAdded") and after every
// refresh. The key text comes from the key spec (FormatMenuKey), after a tab in the title.
//
// The menu's next handler is its bar, or its parent menu for a submenu; its owner is the bar
// or menu that holds it (null when none holds it). Items that it owns are deleted with it,
// and with them the submenus that it owns. Destruction first sends "LMenu_Destructing" up the
// chain, so that the bar holding the menu lets go of it. Main thread only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/LHandler.h"
#include "framework/LMenuItem.h"
#include "platform/PlatformMenu.h"

class LMenuBar;
class LResSource;
class LStrListRes;

class LMenu : public LHandler, public SSLink {
public:
    // The index that appends.
    static constexpr u32 kAppend = 0xFFFFFFFFu;

    // From a 'TMNU' list; items whose submenu names a list load it from source (null: the
    // resource chain).
    LMenu(LHandler* next, LStrListRes& list, LResSource* source = nullptr);
    // An empty menu with a title and no name.
    LMenu(LHandler* next, const char* title);
    ~LMenu() override;

    // On "LMenuTracer_Trace" reports itself to the tracer (the sender) first; every event then
    // takes the default path.
    LEvent HandleEvent(LEvent event) override;
    // The next handler (the list link has a Next of its own).
    using LHandler::Next;
    // The item at the native item's place in this menu; else the first hit in the submenus of
    // enabled items.
    virtual LMenuItem* FindItemByNative(PlatformMenuItemId native);

    const LStr& Name() const { return mName; }
    const LStr& Title() const { return mTitle; }
    bool IsAppMenu() const;
    PlatformMenu* Native() { return mNative; }
    u32 NativeOffset() const { return mNativeOffset; }

    // The bar or the menu that holds this menu; null for none.
    LMenuBar* OwnerBar() const { return mOwnerBar; }
    LMenu* OwnerMenu() const { return mOwnerMenu; }
    void SetOwner(LMenuBar* bar) { mOwnerBar = bar; mOwnerMenu = nullptr; }
    void SetOwner(LMenu* menu) { mOwnerMenu = menu; mOwnerBar = nullptr; }
    void ClearOwner() { mOwnerBar = nullptr; mOwnerMenu = nullptr; }

    // An item built from the four lines of item (owned, with its submenu owned when line 4
    // names a list with at least one string), inserted at index (appended beyond the end).
    LMenuItem* NewItem(const LStr& item, u32 index, LResSource* source = nullptr);
    // Take ownership of item and insert it and its native item.
    void AppendItem(LMenuItem* item);
    void InsertItem(LMenuItem* item, u32 index);
    // Take out the item and its native item; an owned item is deleted, with its owned submenu.
    void RemoveItem(LMenuItem* item);
    void RemoveItemAt(u32 index);
    void RemoveAllItems();

    u32 ItemCount() const;
    LMenuItem* ItemAt(u32 index) const;
    LMenuItem* FirstItem() const { return mItems.Front(); }
    static LMenuItem* NextItem(const LMenuItem* item);
    // -1 when item is not one of this menu's.
    i32 IndexOfItem(const LMenuItem* item) const;
    // The native item of one of this menu's items; null for none (the quit item has none).
    PlatformMenuItemId NativeItemOf(const LMenuItem* item) const;
    // The index of the item whose submenu is submenu, with parent set to the menu holding that
    // item, searched depth-first; -1 (parent null) when absent.
    i32 LocateSubmenu(const LMenu* submenu, LMenu** parent);
    // The first submenu with that name, depth-first; null.
    LMenu* FindSubmenu(const char* name);

    using ItemFunction = void (*)(void* context, LMenuItem* item);
    // Every item, depth-first into submenus.
    void ForEachItem(void* context, ItemFunction function);
    void ResetItems();
    // For every item carrying word (submenus included): a disabled item is enabled and, when
    // text is not empty, given that text; enabled items are left alone, so the first handler
    // decides. With textOnly, disabled items only take the text and stay disabled.
    void EnableCommand(const char* word, const char* text, bool textOnly);
    // Marks every item carrying word, or only those whose text equals a non-empty text; true
    // when one was marked.
    bool MarkCommand(const char* word, const char* text);
    // Enables every item that has text, submenus included.
    void EnableAll();

    // The first enabled item without submenu that carries word; else the first hit in the
    // submenus of enabled items.
    LMenuItem* FindItemByCommand(const char* word);
    // The same for the key spec text.
    LMenuItem* FindItemByKey(const char* keySpec);

    // Brings every native item up to date with its item, submenus included.
    void RebuildNative();

private:
    void MakeNative();
    // The native index of the item at index (of the place after the last, for the count).
    u32 NativeIndexBefore(u32 index) const;
    void InsertNativeItem(LMenuItem* item, u32 index);
    void DeleteItem(LMenuItem* item);
    // The bar that holds this menu, directly or through its parent menus; null.
    LMenuBar* Bar() const;
    void RebuildQuitItem();

    friend class LMenuBar;
    LMenuBar* mListedIn = nullptr;  // the bar whose list holds this menu; set by the bar

    u32 mNativeOffset = 0;           // native items before the first item
    PlatformMenu* mNative = nullptr;  // owned; null when out of memory
    LStr mName;
    LStr mTitle;
    LMenuBar* mOwnerBar = nullptr;   // not owned
    LMenu* mOwnerMenu = nullptr;     // not owned
    SSListOf<LMenuItem> mItems;      // in order; owned when marked so
};
