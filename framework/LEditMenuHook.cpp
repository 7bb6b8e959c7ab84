/*
 * Swaps the actions of the native edit items for the object's life: the constructor records each
 * item's action before replacing it, and the destructor puts the recorded ones back. Without a
 * menu bar, an Edit menu or its native menu, nothing is recorded and nothing changes.
 */
#include "framework/LEditMenuHook.h"

#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LStdCmds.h"

namespace {

struct EditCommand {
    const char* const* mWord;
    PlatformEditAction mAction;
};

const EditCommand kEditCommands[] = {
    {&LStdCmd_Undo, PlatformEditAction::kUndo},   {&LStdCmd_Redo, PlatformEditAction::kRedo},
    {&LStdCmd_Cut, PlatformEditAction::kCut},     {&LStdCmd_Copy, PlatformEditAction::kCopy},
    {&LStdCmd_Paste, PlatformEditAction::kPaste}, {&LStdCmd_Delete, PlatformEditAction::kDelete},
};

PlatformEditAction ActionOf(const LMenuItem* item)
{
    for (const EditCommand& command : kEditCommands) {
        if (item->HasCommand(*command.mWord))
            return command.mAction;
    }
    return PlatformEditAction::kNone;
}

}  // namespace

LEditMenuHook::LEditMenuHook()
{
    LMenuBar* bar = LMenuBar::Current();
    LMenu* edit = bar ? bar->FindMenu("EDIT") : nullptr;
    PlatformMenu* native = edit ? edit->Native() : nullptr;
    if (!native)
        return;
    for (LMenuItem* item = edit->FirstItem(); item; item = LMenu::NextItem(item)) {
        const PlatformEditAction action = ActionOf(item);
        const PlatformMenuItemId id = edit->NativeItemOf(item);
        if (action == PlatformEditAction::kNone || !id)
            continue;
        const u32 index = u32(native->IndexOf(id));
        const Entry entry{native, id, native->EditActionAt(index)};
        // The item is changed only once its entry is stored; if the append fails it keeps its
        // command, as nothing could restore it later.
        if (mEntries.AppendOne(entry))
            native->SetEditAction(index, action);
    }
}

LEditMenuHook::~LEditMenuHook()
{
    for (u32 i = mEntries.Count(); i-- > 0;) {
        const Entry& entry = mEntries[i];
        // Looked up again by identifier, since positions may have shifted; an item that has gone
        // gives a negative index and is skipped.
        const i32 index = entry.mMenu->IndexOf(entry.mItem);
        if (index >= 0)
            entry.mMenu->SetEditAction(u32(index), entry.mPrevious);
    }
}
