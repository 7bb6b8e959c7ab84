/*
 * Holds an item's command words and keeps its key spec both as text and as a parsed key with menu
 * modifiers.
 */
#include "framework/LMenuItem.h"

#include "foundation/StrHelpers.h"
#include "framework/LMenu.h"
#include "framework/LMenuKeys.h"

#include <new>

LMenuItem::LMenuItem(LMenu* menu) : LHandler(menu) {}

LMenuItem::~LMenuItem()
{
    mCommands.DeleteAll();
}

LMenu* LMenuItem::Menu() const
{
    // The cast holds because the constructor accepts only a menu as next handler.
    return static_cast<LMenu*>(LHandler::mNext);
}

void LMenuItem::ResetState()
{
    mEnabled = 0;
    mText = mDefaultText;
}

void LMenuItem::SetCommand(const char* word)
{
    // The old words go first, so a null or empty word leaves the item with no command.
    mCommands.DeleteAll();
    AddCommand(word);
}

void LMenuItem::AddCommand(const char* word)
{
    if (!word || !*word || HasCommand(word))
        return;
    mCommands.PushBack(new (std::nothrow) LMenuCmd(LStr(word)));
}

bool LMenuItem::HasCommand(const char* word) const
{
    for (LMenuCmd* cmd = mCommands.Front(); cmd; cmd = SSListOf<LMenuCmd>::Next(cmd)) {
        if (StrEq(cmd->mName.CStr(), word))
            return true;
    }
    return false;
}

LStr LMenuItem::FirstCommand() const
{
    LMenuCmd* cmd = mCommands.Front();
    return cmd ? cmd->mName : LStr();
}

void LMenuItem::SetKeySpec(const char* text)
{
    // Depends on the text alone: "s" sets it although that spec has no key character and parses to
    // key 0.
    mHasKey = text && *text ? 1 : 0;
    StoreKeySpec(text);
}

void LMenuItem::SetUserKeySpec(const char* text)
{
    StoreKeySpec(text);
}

void LMenuItem::StoreKeySpec(const char* text)
{
    u8 key = 0;
    u32 modifiers = 0;
    if (ParseKeySpec(text, key, modifiers)) {
        mKeyChar = key;
        mModifiers = KeySpecToMenuModifiers(modifiers);
    } else {
        mKeyChar = 0;
        mModifiers = 0;
    }
    // The text is kept even when it does not parse.
    mKeySpec.InitCStr(text);
}
