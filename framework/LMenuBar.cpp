/*
 * Keeps an ordered list of menus, runs the refresh that brings their items up to date, and turns
 * key, command and native choices into selection events. Two orders live side by side: the linked
 * list drives lookups and refreshes, while the native order, filled only on the global bar,
 * decides what the hosts show. A change to the native order reaches the hosts at once; the native
 * mirrors follow when a timer or refresh event has travelled along the handlers and returned to
 * the bar. The global bar pointer and the item tracer are shared by all bars.
 */
#include "framework/LMenuBar.h"

#include "foundation/StrHelpers.h"
#include "framework/CMacMainLoop.h"
#include "framework/LEventNames.h"
#include "framework/LMenuBarHost.h"
#include "framework/LMenuItem.h"
#include "framework/LMenuTracer.h"
#include "framework/LStrListRes.h"

#include <new>

namespace {

LMenuBar* gMenuBar = nullptr;     // not owned
// One tracer redirects the lookups and choices of every bar, not just those of the global one.
LHandler* gItemTracer = nullptr;  // not owned

LEvent Consumed()
{
    return LEvent{};
}

// Compares addresses, not contents. The result is signed so that -1 can mean absent; callers test
// the sign before using it as an unsigned index.
template <class T>
i32 IndexIn(const LArrayOf<T*>& array, const T* wanted)
{
    for (u32 i = 0; i < array.Count(); ++i) {
        if (array[i] == wanted)
            return i32(i);
    }
    return -1;
}

}  // namespace

LHandler* CurrentMenuTarget()
{
    return gMainLoop ? gMainLoop->MenuTarget() : nullptr;
}

LMenuBar::LMenuBar(LHandler* next, const char* tmnb, LResSource* source) : LHandler(next)
{
    // Must come before Build: AddMenu fills the native order only when the bar is already global,
    // so menus built earlier would be missing from the native bars.
    BecomeGlobalIfFirst();
    Build(tmnb, source);
}

LMenuBar::LMenuBar(LHandler* next) : LHandler(next)
{
    BecomeGlobalIfFirst();
}

LMenuBar::LMenuBar(LHandler* next, const char* tmnb, LResSource* source, NotGlobal)
    : LHandler(next)
{
    Build(tmnb, source);
}

LMenuBar::~LMenuBar()
{
    // Done first, so that IsGlobal is false and native choices no longer arrive while the menus
    // are taken apart.
    if (gMenuBar == this) {
        gMenuBar = nullptr;
        PlatformMenu::SetReceiver(nullptr);
    }
    mRefreshTimer.Stop();
    // Each host rebuilds its native bar without this bar before the menus go. Detach does not call
    // RemoveHost, so the array stays stable during the loop.
    for (u32 i = 0; i < mHosts.Count(); ++i)
        mHosts[i]->Detach();
    mHosts.SetCount(0);
    mNativeOrder.SetCount(0);
    while (LMenu* menu = mMenus.PopFront()) {
        // Both back links are cleared before the delete, so a dying menu no longer names this bar
        // as its list or owner. A menu with another owner is merely unlisted.
        menu->mListedIn = nullptr;
        if (menu->OwnerBar() == this) {
            menu->ClearOwner();
            delete menu;
        }
    }
}

LMenuBar* LMenuBar::Current()
{
    return gMenuBar;
}

// Runs only in constructors: once the global bar is gone, the next bar constructed takes its
// place, not one that already exists.
void LMenuBar::BecomeGlobalIfFirst()
{
    if (gMenuBar)
        return;
    gMenuBar = this;
    PlatformMenu::SetReceiver(this);
}

void LMenuBar::Build(const char* tmnb, LResSource* source)
{
    LRefOf<LStrListHolder> bar;
    LoadStrList(bar, FourCC("TMNB"), LResId(tmnb), source);
    const u32 count = GetStrListCount(bar);
    for (u32 i = 0; i < count; ++i) {
        const LStr name = GetStrListString(bar, i);
        LRefOf<LStrListHolder> list;
        LoadStrList(list, FourCC("TMNU"), LResId(name.CStr()), source);
        // A name without a list is skipped and later menus move up: if the second of three is
        // missing, the third gets index 1.
        if (!list)
            continue;
        if (LMenu* menu = new (std::nothrow) LMenu(this, list->List(), source))
            AddMenu(menu);
    }
    mRefreshTimer.Start(0);
}

LEvent LMenuBar::HandleEvent(LEvent event)
{
    if (event.mSender == &mRefreshTimer && event.Is(LTimer_Expire)) {
        // Without a next handler the bar targets itself, so the event still reaches the rebuild
        // branch below.
        DispatchEvent(LEvent::Make(LMenuBar_Added, this, Next() ? Next() : this));
        return Consumed();
    }
    // The sender test limits this to events that this bar started; the same event from another bar
    // goes on to the base handler.
    if (event.mSender == this && (event.Is(LMenuBar_Ready) || event.Is(LMenuBar_Added))) {
        RebuildNative();
        return Consumed();
    }
    if (event.Is(LMenu_ItemAdded)) {
        mRefreshTimer.Start(0);
        return Consumed();
    }
    if (event.Is(LMenu_Destructing) && event.mSender) {
        auto* menu = static_cast<LMenu*>(event.mSender);
        if (menu->mListedIn == this)
            RemoveMenu(menu);
        return Consumed();
    }
    if (event.Is(LMenuTracer_Trace) && event.mSender) {
        static_cast<LMenuTracer*>(event.mSender)->ReportBar(this);
        return Consumed();
    }
    return LHandler::HandleEvent(event);
}

void LMenuBar::ResetItems()
{
    for (LMenu* menu = mMenus.Front(); menu; menu = SSListOf<LMenu>::Next(menu))
        menu->ResetItems();
}

void LMenuBar::EnableCommand(const char* word, const char* text, bool textOnly)
{
    for (LMenu* menu = mMenus.Front(); menu; menu = SSListOf<LMenu>::Next(menu))
        menu->EnableCommand(word, text, textOnly);
}

bool LMenuBar::MarkCommand(const char* word, const char* text)
{
    bool marked = false;
    // The call stands before the || so that each menu is asked even after an earlier one has
    // marked an item.
    for (LMenu* menu = mMenus.Front(); menu; menu = SSListOf<LMenu>::Next(menu))
        marked = menu->MarkCommand(word, text) || marked;
    return marked;
}

LMenu* LMenuBar::FindMenu(const char* name)
{
    // Two passes, so a top-level menu wins over a submenu of the same name even when that submenu
    // hangs under an earlier menu.
    for (LMenu* menu = mMenus.Front(); menu; menu = SSListOf<LMenu>::Next(menu)) {
        if (StrEq(menu->Name().CStr(), name))
            return menu;
    }
    for (LMenu* menu = mMenus.Front(); menu; menu = SSListOf<LMenu>::Next(menu)) {
        if (LMenu* found = menu->FindSubmenu(name))
            return found;
    }
    return nullptr;
}

i32 LMenuBar::LocateMenu(const LMenu* menu, LMenu** parent)
{
    // Cleared up front, so a hit in the first loop reports no parent: the third menu of the bar
    // gives 2 and null.
    if (parent)
        *parent = nullptr;
    i32 i = 0;
    for (LMenu* at = mMenus.Front(); at; at = SSListOf<LMenu>::Next(at), ++i) {
        if (at == menu)
            return i;
    }
    for (LMenu* at = mMenus.Front(); at; at = SSListOf<LMenu>::Next(at)) {
        const i32 found = at->LocateSubmenu(menu, parent);
        if (found >= 0)
            return found;
    }
    return -1;
}

void LMenuBar::AddMenu(LMenu* menu)
{
    if (!menu || menu->IsLinked())
        return;
    mMenus.PushBack(menu);
    menu->mListedIn = this;
    if (!menu->OwnerBar() && !menu->OwnerMenu())
        menu->SetOwner(this);
    // No timer is started here for the mirrors; Build does that once, after its last menu.
    if (IsGlobal() && mNativeOrder.AppendOne(menu))
        UpdateHosts();
}

void LMenuBar::InsertMenu(LMenu* menu, LMenu* before)
{
    if (!menu || menu->IsLinked())
        return;
    // The list gets the menu at its end whatever before says, so lookups reach it last even if the
    // native bars show it earlier. Unlike in AddMenu, the owner is left as it was.
    mMenus.PushBack(menu);
    menu->mListedIn = this;
    if (IsGlobal()) {
        // With A, B, C shown and before = B, the index is 1 and the result A, new, B, C. A null or
        // absent before gives -1, which becomes the count, 3, and so the end.
        const i32 at = before ? IndexIn(mNativeOrder, before) : -1;
        if (mNativeOrder.InsertOne(at < 0 ? mNativeOrder.Count() : u32(at), menu))
            UpdateHosts();
    }
    mRefreshTimer.Start(0);
}

// The native order is untouched, so hosts do not show the menu as one of the bar's own, yet
// lookups and refreshes now cover it. At the front it is searched before the other menus.
void LMenuBar::LinkMenu(LMenu* menu, bool atFront)
{
    if (!menu || menu->IsLinked())
        return;
    if (atFront)
        mMenus.PushFront(menu);
    else
        mMenus.PushBack(menu);
    menu->mListedIn = this;
    mRefreshTimer.Start(0);
}

void LMenuBar::UnlinkMenu(LMenu* menu)
{
    if (menu && menu->mListedIn == this) {
        mMenus.Remove(menu);
        menu->mListedIn = nullptr;
    }
}

void LMenuBar::RemoveMenu(LMenu* menu)
{
    if (!menu || menu->mListedIn != this)
        return;
    mMenus.Remove(menu);
    menu->mListedIn = nullptr;
    // Once its owner is cleared, this bar will no longer delete the menu.
    if (menu->OwnerBar() == this)
        menu->ClearOwner();
    const i32 at = IndexIn(mNativeOrder, menu);
    if (at >= 0) {
        mNativeOrder.Remove(u32(at), 1);
        UpdateHosts();
    }
}

u32 LMenuBar::MenuCount() const
{
    u32 n = 0;
    for (LMenu* menu = mMenus.Front(); menu; menu = SSListOf<LMenu>::Next(menu))
        ++n;
    return n;
}

LMenu* LMenuBar::MenuAt(u32 index) const
{
    return mMenus.At(index);
}

LMenu* LMenuBar::NativeMenuAt(u32 index) const
{
    return index < mNativeOrder.Count() ? mNativeOrder[index] : nullptr;
}

// While a tracer is set, a null result does not mean that nothing matched: the hit has already
// gone to the tracer as a selection.
LMenuItem* LMenuBar::Traced(LMenuItem* found)
{
    if (!gItemTracer)
        return found;
    if (found)
        DispatchEvent(LEvent::Make(LMenuItem_Selected, found, gItemTracer));
    return nullptr;
}

LMenuItem* LMenuBar::FindItemByNative(PlatformMenuItemId native)
{
    LMenuItem* found = nullptr;
    for (LMenu* menu = mMenus.Front(); menu && !found; menu = SSListOf<LMenu>::Next(menu))
        found = menu->FindItemByNative(native);
    return Traced(found);
}

LMenuItem* LMenuBar::FindItemByCommand(const char* word)
{
    return Traced(FindCommandUntraced(word));
}

LMenuItem* LMenuBar::FindItemByKey(const char* keySpec)
{
    return Traced(FindKeyUntraced(keySpec));
}

LMenuItem* LMenuBar::FindCommandUntraced(const char* word)
{
    LMenuItem* found = nullptr;
    for (LMenu* menu = mMenus.Front(); menu && !found; menu = SSListOf<LMenu>::Next(menu))
        found = menu->FindItemByCommand(word);
    return found;
}

LMenuItem* LMenuBar::FindKeyUntraced(const char* keySpec)
{
    LMenuItem* found = nullptr;
    for (LMenu* menu = mMenus.Front(); menu && !found; menu = SSListOf<LMenu>::Next(menu))
        found = menu->FindItemByKey(keySpec);
    return found;
}

void LMenuBar::ForEachItem(void* context, LMenu::ItemFunction function)
{
    for (LMenu* menu = mMenus.Front(); menu; menu = SSListOf<LMenu>::Next(menu))
        menu->ForEachItem(context, function);
}

void LMenuBar::ApplyToCurrent(void* context, LMenu::ItemFunction function)
{
    if (gMenuBar)
        gMenuBar->ForEachItem(context, function);
}

void LMenuBar::SetItemTracer(LHandler* tracer)
{
    gItemTracer = tracer;
}

LHandler* LMenuBar::ItemTracer()
{
    return gItemTracer;
}

void LMenuBar::Refresh(LHandler* target)
{
    // The reset must precede the event, or it would wipe out what the handlers enable along the
    // way.
    ResetItems();
    DispatchEvent(LEvent::Make(LMenuBar_Ready, this, target ? target : this));
}

bool LMenuBar::ChooseByKey(const char* keySpec, LHandler* target)
{
    Refresh(target);
    // The untraced lookup is needed because Traced would hide the hit and Choose would return
    // false; Choose redirects to the tracer itself.
    return Choose(FindKeyUntraced(keySpec), target);
}

bool LMenuBar::ChooseByCommand(const char* word, LHandler* target)
{
    Refresh(target);
    return Choose(FindCommandUntraced(word), target);
}

bool LMenuBar::Choose(LMenuItem* found, LHandler* target)
{
    if (!found)
        return false;
    DispatchEvent(LEvent::Make(LMenuItem_Selected, found, gItemTracer ? gItemTracer : target));
    return true;
}

void LMenuBar::RebuildNative()
{
    for (LMenu* menu = mMenus.Front(); menu; menu = SSListOf<LMenu>::Next(menu))
        menu->RebuildNative();
}

void LMenuBar::AddHost(LMenuBarHost* host)
{
    // A host is listed at most once, so a single RemoveHost drops it.
    if (host && IndexIn(mHosts, host) < 0)
        mHosts.AppendOne(host);
}

void LMenuBar::RemoveHost(LMenuBarHost* host)
{
    const i32 at = IndexIn(mHosts, host);
    if (at >= 0)
        mHosts.Remove(u32(at), 1);
}

void LMenuBar::UpdateHosts()
{
    for (u32 i = 0; i < mHosts.Count(); ++i)
        mHosts[i]->Update();
}

void LMenuBar::MenuTrackingBegins(PlatformMenuBar* bar)
{
    for (u32 i = 0; i < mHosts.Count(); ++i) {
        if (&mHosts[i]->Native() == bar) {
            mHosts[i]->Opening();
            break;
        }
    }
    // The target is read only after the opening callback, which may have changed it.
    Refresh(CurrentMenuTarget());
}

void LMenuBar::ItemChosen(PlatformMenu*, PlatformMenuItemId native)
{
    if (LMenuItem* item = FindItemByNative(native))
        DispatchEvent(LEvent::Make(LMenuItem_Selected, item, CurrentMenuTarget()));
}

void LMenuBar::QuitChosen()
{
    if (gMainLoop)
        gMainLoop->Quit();
}
