/*
 * Keeps a list of menu items and a native menu in step. Items are built from resource strings or
 * handed in, and insertion and removal change both sides at once, while RebuildNative later pushes
 * state, key text and submenus across. Both sides are matched by position alone: the quit item has
 * no native counterpart, so each conversion between the two indexes has to skip it. Searches and
 * bulk changes walk the items recursively through their submenus.
 */
#include "framework/LMenu.h"

#include "foundation/FormatTemplate.h"
#include "foundation/LStrBuilder.h"
#include "foundation/StrHelpers.h"
#include "framework/LEventNames.h"
#include "framework/LLineReader.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LMenuKeys.h"
#include "framework/LMenuTracer.h"
#include "framework/LStdCmds.h"
#include "framework/LStrListRes.h"
#include "platform/PlatformBundleVersion.h"

#include <new>
#include <string>

namespace {

constexpr char kAppMenuTitle[] = "\x14";

// The quit item has no native item of its own (the application menu provides one).
bool HasNativeItem(const LMenuItem* item)
{
    return !item->HasCommand(LStdCmd_Quit);
}

// The application's name for the application menu.
LStr AppName()
{
    std::string name;
    return LStr(PlatformBundleDisplayName(name) ? name.c_str() : "App");
}

LStr AppTemplated(const LStr& text)
{
    const LStr name = AppName();
    const char* arguments[] = {name.CStr()};
    return FormatTemplate(text.CStr(), arguments, 1);
}

// The first hit of find in the submenus of enabled items, in order.
template <class Find>
LMenuItem* SearchSubmenus(LMenu& menu, const Find& find)
{
    // A disabled item hides its whole submenu from the search, even when items inside are enabled.
    for (LMenuItem* item = menu.FirstItem(); item; item = LMenu::NextItem(item)) {
        if (item->IsEnabled() && item->Submenu()) {
            if (LMenuItem* found = find(*item->Submenu()))
                return found;
        }
    }
    return nullptr;
}

// The first enabled item without submenu that matches; else the first in the submenus of
// enabled items.
template <class Match>
LMenuItem* FindEnabledLeaf(LMenu& menu, const Match& match)
{
    // Two passes let this menu's own items win over nested ones. If the first item opens a submenu
    // holding a match and the third item matches too, the third is returned.
    for (LMenuItem* item = menu.FirstItem(); item; item = LMenu::NextItem(item)) {
        if (item->IsEnabled() && !item->Submenu() && match(item))
            return item;
    }
    return SearchSubmenus(menu, [&match](LMenu& sub) { return FindEnabledLeaf(sub, match); });
}

// Text and key come from the first quit item, but the enabled state from any of them: with a
// disabled one followed by an enabled one, the first one's text is shown and can be chosen.
struct QuitSearch {
    LMenuItem* mFirst = nullptr;
    bool mEnabled = false;
};

void NoteQuit(void* context, LMenuItem* item)
{
    auto* search = static_cast<QuitSearch*>(context);
    if (!item->HasCommand(LStdCmd_Quit))
        return;
    if (!search->mFirst)
        search->mFirst = item;
    if (item->IsEnabled())
        search->mEnabled = true;
}

}  // namespace

LMenu::LMenu(LHandler* next, LStrListRes& list, LResSource* source) : LHandler(next)
{
    LLineReader head(list.GetString(0));
    head.ReadLine(mName);
    head.ReadLine(mTitle);
    // Needs mTitle, which decides the native title, and must precede the first NewItem, because an
    // item inserted without a native menu gets no native item.
    MakeNative();
    const u32 count = list.Count();
    for (u32 i = 1; i < count; ++i) {
        LMenuItem* item = NewItem(list.GetString(i), kAppend, source);
        // An item that could not be allocated is null and is skipped; reading goes on with the
        // next string.
        if (item && item->HasCommand(LStdCmd_Quit)) {
            // The separators that led to it would lead to nothing.
            for (i32 at = IndexOfItem(item) - 1; at >= 0; --at) {
                // For Open, separator, separator, Quit the walk starts at 2, removes 2 and 1 and
                // stops at Open. Going backwards keeps the lower indexes valid after each removal.
                LMenuItem* before = ItemAt(u32(at));
                if (!before->Text().IsEmpty() || before->Submenu())
                    break;
                RemoveItem(before);
            }
            break;
        }
    }
}

LMenu::LMenu(LHandler* next, const char* title) : LHandler(next), mTitle(title)
{
    MakeNative();
}

LMenu::~LMenu()
{
    // Sent while the items and the native menu still exist, so handlers on the chain meet a
    // complete menu.
    DispatchEvent(LEvent::Make(LMenu_Destructing, this, LHandler::mNext));
    // Whatever the chain did, no bar keeps a menu that is gone.
    if (mListedIn)
        mListedIn->RemoveMenu(this);
    // Must come before mNative is deleted, since RemoveItem still takes native items out of it.
    // Owned submenus are destroyed on the way.
    RemoveAllItems();
    delete mNative;
}

void LMenu::MakeNative()
{
    mNative = new (std::nothrow) PlatformMenu(IsAppMenu() ? AppName().CStr() : mTitle.CStr());
}

bool LMenu::IsAppMenu() const
{
    return StrEq(mTitle.CStr(), kAppMenuTitle);
}

LEvent LMenu::HandleEvent(LEvent event)
{
    // The cast is unchecked: whoever sends this event must be an LMenuTracer.
    if (event.Is(LMenuTracer_Trace) && event.mSender)
        static_cast<LMenuTracer*>(event.mSender)->Report(this);
    return LHandler::HandleEvent(event);
}

LMenuItem* LMenu::NewItem(const LStr& item, u32 index, LResSource* source)
{
    auto* made = new (std::nothrow) LMenuItem(this);
    if (!made)
        return nullptr;
    LLineReader lines(item);
    LStr command, text, keySpec, submenuName;
    lines.ReadLine(command);
    lines.ReadLine(text);
    lines.ReadLine(keySpec);
    lines.ReadLine(submenuName);
    // Command and text have to be set before InsertItem, which decides by the command whether a
    // native item is made and copies the text into it.
    made->SetCommand(command.CStr());
    made->SetText(text);
    made->SetDefaultText(text);
    made->SetKeySpec(keySpec.CStr());
    if (!submenuName.IsEmpty()) {
        LRefOf<LStrListHolder> list;
        LoadStrList(list, FourCC("TMNU"), LResId(submenuName.CStr()), source);
        // A missing or empty list leaves a plain item without submenu. Otherwise the LMenu
        // constructor comes back to NewItem for each nested string.
        if (GetStrListCount(list) > 0) {
            if (auto* submenu = new (std::nothrow) LMenu(this, list->List(), source)) {
                // DeleteItem deletes a submenu only when its owner is this menu, so this call is
                // what ties its lifetime to the item.
                submenu->SetOwner(this);
                made->SetSubmenu(submenu);
            }
        }
    }
    made->SetOwned(true);
    InsertItem(made, index);
    return made;
}

void LMenu::AppendItem(LMenuItem* item)
{
    InsertItem(item, kAppend);
}

void LMenu::InsertItem(LMenuItem* item, u32 index)
{
    // An item that is already in a list is refused, as its single link cannot serve two lists.
    if (!item || item->IsLinked())
        return;
    const u32 count = ItemCount();
    // kAppend ends up here: with three items it becomes 3 and the new item goes after ItemAt(2).
    // Index 0 has no predecessor, hence the null.
    if (index >= count)
        index = count;
    mItems.InsertAfter(item, index == 0 ? nullptr : ItemAt(index - 1));
    item->SetOwned(true);
    if (HasNativeItem(item))
        InsertNativeItem(item, index);
    DispatchEvent(LEvent::Make(LMenu_ItemAdded, this, LHandler::mNext));
}

u32 LMenu::NativeIndexBefore(u32 index) const
{
    // Counts only items that have a native one. With an offset of 1 and the items Open, Quit,
    // Help, index 2 gives 1 + 1 = 2, as Quit adds nothing.
    u32 nativeIndex = mNativeOffset;
    u32 i = 0;
    for (LMenuItem* at = FirstItem(); at && i < index; at = NextItem(at), ++i) {
        if (HasNativeItem(at))
            ++nativeIndex;
    }
    return nativeIndex;
}

PlatformMenuItemId LMenu::NativeItemOf(const LMenuItem* item) const
{
    const i32 index = IndexOfItem(item);
    if (!mNative || index < 0 || !HasNativeItem(item))
        return nullptr;
    return mNative->ItemAt(NativeIndexBefore(u32(index)));
}

void LMenu::InsertNativeItem(LMenuItem* item, u32 index)
{
    if (!mNative)
        return;
    // Only the application menu has its item texts templated; elsewhere a "%0" in a text is shown
    // as it stands.
    const LStr shown = IsAppMenu() ? AppTemplated(item->Text()) : item->Text();
    mNative->InsertItem(NativeIndexBefore(index), shown.CStr());
}

void LMenu::RemoveItem(LMenuItem* item)
{
    // Null and items of other menus give -1 and are ignored. The index is taken while the item is
    // still linked, because the native item is found through it.
    const i32 index = IndexOfItem(item);
    if (index < 0)
        return;
    if (mNative && HasNativeItem(item))
        mNative->RemoveItem(NativeIndexBefore(u32(index)));
    mItems.Remove(item);
    // An item not marked as owned is only unlinked and stays with the caller.
    if (item->IsOwned())
        DeleteItem(item);
}

void LMenu::DeleteItem(LMenuItem* item)
{
    LMenu* submenu = item->Submenu();
    // Detached first, so the item holds no pointer to a submenu that is deleted before it. A
    // submenu owned elsewhere survives.
    item->SetSubmenu(nullptr);
    if (submenu && submenu->OwnerMenu() == this)
        delete submenu;
    delete item;
}

void LMenu::RemoveItemAt(u32 index)
{
    RemoveItem(ItemAt(index));
}

void LMenu::RemoveAllItems()
{
    // Restarts from the front each time, since the removed item may be deleted and its link gone
    // with it.
    while (LMenuItem* item = FirstItem())
        RemoveItem(item);
}

u32 LMenu::ItemCount() const
{
    u32 n = 0;
    for (LMenuItem* item = FirstItem(); item; item = NextItem(item))
        ++n;
    return n;
}

LMenuItem* LMenu::ItemAt(u32 index) const
{
    return mItems.At(index);
}

LMenuItem* LMenu::NextItem(const LMenuItem* item)
{
    return SSListOf<LMenuItem>::Next(item);
}

i32 LMenu::IndexOfItem(const LMenuItem* item) const
{
    i32 i = 0;
    for (LMenuItem* at = FirstItem(); at; at = NextItem(at), ++i) {
        if (at == item)
            return i;
    }
    return -1;
}

// The result counts within the menu stored in parent, not within this one. A branch that fails
// sets parent to null, but a later hit writes it again.
i32 LMenu::LocateSubmenu(const LMenu* submenu, LMenu** parent)
{
    i32 i = 0;
    for (LMenuItem* item = FirstItem(); item; item = NextItem(item), ++i) {
        LMenu* sub = item->Submenu();
        if (!sub)
            continue;
        if (sub == submenu) {
            if (parent)
                *parent = this;
            return i;
        }
        const i32 found = sub->LocateSubmenu(submenu, parent);
        if (found >= 0)
            return found;
    }
    if (parent)
        *parent = nullptr;
    return -1;
}

LMenu* LMenu::FindSubmenu(const char* name)
{
    for (LMenuItem* item = FirstItem(); item; item = NextItem(item)) {
        LMenu* sub = item->Submenu();
        if (!sub)
            continue;
        // Disabled items are searched too, unlike in the FindItem functions.
        if (StrEq(sub->Name().CStr(), name))
            return sub;
        if (LMenu* found = sub->FindSubmenu(name))
            return found;
    }
    return nullptr;
}

void LMenu::ForEachItem(void* context, ItemFunction function)
{
    for (LMenuItem* item = FirstItem(); item; item = NextItem(item)) {
        // The item is used again afterwards for its submenu and its successor, so function must
        // not remove or delete it.
        function(context, item);
        if (LMenu* sub = item->Submenu())
            sub->ForEachItem(context, function);
    }
}

void LMenu::ResetItems()
{
    ForEachItem(nullptr, [](void*, LMenuItem* item) { item->ResetState(); });
}

void LMenu::EnableCommand(const char* word, const char* text, bool textOnly)
{
    // ItemFunction is a plain function pointer, which a capturing lambda cannot become, so the
    // arguments travel through the context pointer.
    struct Args {
        const char* mWord;
        const char* mText;
        bool mTextOnly;
    } args{word, text, textOnly};
    ForEachItem(&args, [](void* context, LMenuItem* item) {
        const auto* a = static_cast<const Args*>(context);
        if (item->IsEnabled() || !item->HasCommand(a->mWord))
            return;
        if (a->mText && *a->mText)
            item->SetText(LStr(a->mText));
        if (!a->mTextOnly)
            item->SetEnabled(true);
    });
}

bool LMenu::MarkCommand(const char* word, const char* text)
{
    struct Args {
        const char* mWord;
        const char* mText;
        bool mMarked;
    } args{word, text, false};
    ForEachItem(&args, [](void* context, LMenuItem* item) {
        auto* a = static_cast<Args*>(context);
        if (!item->HasCommand(a->mWord))
            return;
        // Items that do not match keep whatever mark they had; nothing is unmarked here.
        if (a->mText && *a->mText && !StrEq(item->Text().CStr(), a->mText))
            return;
        item->SetMarked(true);
        a->mMarked = true;
    });
    return args.mMarked;
}

void LMenu::EnableAll()
{
    ForEachItem(nullptr, [](void*, LMenuItem* item) {
        if (!item->Text().IsEmpty())
            item->SetEnabled(true);
    });
}

LMenuItem* LMenu::FindItemByCommand(const char* word)
{
    return FindEnabledLeaf(*this, [word](const LMenuItem* item) { return item->HasCommand(word); });
}

LMenuItem* LMenu::FindItemByKey(const char* keySpec)
{
    // Without this test an empty key spec would match the first enabled item that has no key.
    if (!keySpec || !*keySpec)
        return nullptr;
    return FindEnabledLeaf(*this, [keySpec](const LMenuItem* item) {
        return StrEq(item->KeySpec().CStr(), keySpec);
    });
}

LMenuItem* LMenu::FindItemByNative(PlatformMenuItemId native)
{
    const i32 nativeIndex = mNative ? mNative->IndexOf(native) : -1;
    // A native item that is not in this menu gives -1 and goes straight to the submenus. For Open,
    // Quit, Help with offset 0, native index 1 skips Quit and returns Help.
    if (nativeIndex >= i32(mNativeOffset)) {
        u32 k = mNativeOffset;
        for (LMenuItem* item = FirstItem(); item; item = NextItem(item)) {
            if (!HasNativeItem(item))
                continue;
            if (k++ == u32(nativeIndex))
                return item;
        }
    }
    // Also reached when the native index lies past the last item's, as for the platform's own quit
    // item.
    return SearchSubmenus(*this, [native](LMenu& sub) { return sub.FindItemByNative(native); });
}

LMenuBar* LMenu::Bar() const
{
    const LMenu* menu = this;
    // Only the outermost menu can name a bar, so a submenu climbs to it first. The owning bar is
    // preferred over the one that merely lists the menu.
    while (menu->mOwnerMenu)
        menu = menu->mOwnerMenu;
    return menu->mOwnerBar ? menu->mOwnerBar : menu->mListedIn;
}

void LMenu::RebuildNative()
{
    if (!mNative)
        return;
    if (IsAppMenu())
        RebuildQuitItem();
    // Counts on in the same order and with the same skips as NativeIndexBefore, so each state
    // lands on the native item made for that item.
    u32 nativeIndex = mNativeOffset;
    for (LMenuItem* item = FirstItem(); item; item = NextItem(item)) {
        if (!HasNativeItem(item))
            continue;
        LMenu* submenu = item->Submenu();
        if (submenu)
            submenu->RebuildNative();
        LStrBuilder keyText;
        // An item with a submenu shows no key text, even when it has a key.
        if (!submenu && item->KeyChar() != 0)
            FormatMenuKey(item->KeyChar(), MenuToKeySpecModifiers(item->Modifiers()), keyText);
        const LStr text = IsAppMenu() ? AppTemplated(item->Text()) : item->Text();
        // The state holds bare pointers into text and keyText, so both must outlive the SetItem
        // call.
        PlatformMenuItemState state;
        state.mText = text.CStr();
        state.mKeyText = keyText.CStr();
        state.mEnabled = item->IsEnabled();
        state.mChecked = item->IsMarked();
        state.mSubmenu = submenu ? submenu->Native() : nullptr;
        mNative->SetItem(nativeIndex++, state);
    }
}

void LMenu::RebuildQuitItem()
{
    // The quit item may sit in another menu, so the whole bar is searched; a menu without a bar
    // can look only through itself.
    QuitSearch search;
    if (LMenuBar* bar = Bar())
        bar->ForEachItem(&search, NoteQuit);
    else
        ForEachItem(&search, NoteQuit);
    if (!search.mFirst) {
        mNative->SetQuitItem(nullptr, nullptr, false);
        return;
    }
    LStrBuilder keyText;
    if (search.mFirst->KeyChar() != 0)
        FormatMenuKey(search.mFirst->KeyChar(),
                      MenuToKeySpecModifiers(search.mFirst->Modifiers()), keyText);
    const LStr text = AppTemplated(search.mFirst->Text());
    mNative->SetQuitItem(text.CStr(), keyText.CStr(), search.mEnabled);
}
