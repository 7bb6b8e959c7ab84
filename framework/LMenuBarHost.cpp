/*
 * Joins the native menus of the global bar and of a window's own set into one list for the native
 * bar. The list is put together afresh on each update, so no partial edits have to be tracked.
 */
#include "framework/LMenuBarHost.h"

#include "foundation/LArray.h"
#include "framework/LMenuSet.h"

LMenuBarHost::LMenuBarHost(LMenuSet* set) : mSet(set), mBar(LMenuBar::Current())
{
    if (mBar)
        mBar->AddHost(this);
    Update();
}

LMenuBarHost::~LMenuBarHost()
{
    if (mBar)
        mBar->RemoveHost(this);
}

void LMenuBarHost::SetOpeningCallback(OpeningCallback callback, void* context)
{
    mOpening = callback;
    mOpeningContext = context;
}

void LMenuBarHost::Update()
{
    LArrayOf<PlatformMenu*> menus;
    const u32 shared = mBar ? mBar->NativeMenuCount() : 0;
    // The index before which the set's menus go; it stays at the end if the menu found is not in
    // the native order.
    u32 anchor = shared;
    if (mBar && mSet) {
        LMenu* before = mBar->FindMenu("WINDOW");
        if (!before)
            before = mBar->FindMenu("HELP");
        for (u32 i = 0; i < shared; ++i) {
            if (before && mBar->NativeMenuAt(i) == before) {
                anchor = i;
                break;
            }
        }
    }
    // The extra pass at i == shared serves an anchor at the end. With three shared menus and
    // "WINDOW" third, the set's menus go in at i = 2; with no anchor menu, at i = 3.
    for (u32 i = 0; i <= shared; ++i) {
        if (i == anchor && mSet) {
            for (u32 k = 0; k < mSet->SetMenuCount(); ++k) {
                if (PlatformMenu* native = mSet->SetMenuAt(k)->Native())
                    menus.AppendOne(native);
            }
        }
        if (i < shared) {
            if (PlatformMenu* native = mBar->NativeMenuAt(i)->Native())
                menus.AppendOne(native);
        }
    }
    mNative.SetMenus(menus.Data(), menus.Count());
}

void LMenuBarHost::Opening()
{
    if (mOpening)
        mOpening(mOpeningContext, this);
}

void LMenuBarHost::Detach()
{
    mBar = nullptr;
    Update();
}
