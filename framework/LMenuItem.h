#pragma once

// One menu item: its command words, text, key equivalent, optional submenu and state.
//
// Handlers know an item only by its command words ("LStdCmd_Save", "cWriteDev"), never by its
// place or text. Before a menu shows every item is reset (disabled, the text of its resource)
// and the handlers along the chain enable and mark what they serve (framework/LMenuBar.h).
// The item's next handler is its menu; "LMenuItem_Selected" is sent with the item as sender.
// An item belongs to the menu that holds it: only its menu deletes it. Main thread only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/LHandler.h"

class LMenu;

// One command word of an item.
class LMenuCmd : public SSLink {
public:
    explicit LMenuCmd(const LStr& name) : mName(name) {}
    LStr mName;
};

class LMenuItem : public LHandler, public SSLink {
public:
    // Disabled, unmarked, no text, no key, no submenu, no command; menu is its next handler.
    explicit LMenuItem(LMenu* menu);
    ~LMenuItem() override;

    LMenu* Menu() const;
    // The next handler (the list link has a Next of its own).
    using LHandler::Next;

    // Disables the item and gives it back the text of its resource; the mark stays.
    void ResetState();

    // The word becomes the only command.
    void SetCommand(const char* word);
    // Appends the word unless the item carries it already.
    void AddCommand(const char* word);
    bool HasCommand(const char* word) const;
    // The first command word; "" when there is none.
    LStr FirstCommand() const;

    // The key spec of the resource (framework/LMenuKeys.h): has key follows whether the text
    // is empty; a text that does not parse gives no key (key 0, modifiers 0).
    void SetKeySpec(const char* text);
    // The same, for keys the user assigns: has key stays as it is.
    void SetUserKeySpec(const char* text);

    // Not owned here; an item's menu deletes a submenu that the menu owns along with the item.
    void SetSubmenu(LMenu* submenu) { mSubmenu = submenu; }
    LMenu* Submenu() const { return mSubmenu; }

    bool IsOwned() const { return mOwned != 0; }
    void SetOwned(bool owned) { mOwned = owned ? 1 : 0; }
    bool IsEnabled() const { return mEnabled != 0; }
    void SetEnabled(bool enabled) { mEnabled = enabled ? 1 : 0; }
    bool IsMarked() const { return mMarked != 0; }
    void SetMarked(bool marked) { mMarked = marked ? 1 : 0; }
    // Whether the resource gave a key spec.
    bool HasKey() const { return mHasKey != 0; }
    u8 KeyChar() const { return mKeyChar; }
    // kMenuShiftModifier ... kMenuNoCommandModifier.
    u32 Modifiers() const { return mModifiers; }
    const LStr& KeySpec() const { return mKeySpec; }

    const LStr& Text() const { return mText; }
    void SetText(const LStr& text) { mText = text; }
    const LStr& DefaultText() const { return mDefaultText; }
    void SetDefaultText(const LStr& text) { mDefaultText = text; }

private:
    void StoreKeySpec(const char* text);

    u8 mOwned = 0;
    u8 mEnabled = 0;
    u8 mMarked = 0;
    u8 mHasKey = 0;
    u8 mKeyChar = 0;
    LStr mText;
    LStr mDefaultText;
    LMenu* mSubmenu = nullptr;  // not owned here
    u32 mModifiers = 0;
    LStr mKeySpec;
    SSListOf<LMenuCmd> mCommands;  // owned
};
