/*
 * Wraps a native pop-up and keeps its own selection beside the native one, so that a user's choice
 * can be held back until its event returns. SendSelected stores the choice in mChosen and puts the
 * native list back to mShown; HandleEvent later moves mChosen into mSelected and announces the
 * change. Code that alters the items or the selection must refresh mShown, or the next choice
 * would restore the wrong item.
 */
#include "controls/LPopupList.h"

#include "foundation/StrHelpers.h"
#include "framework/LEventNames.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr i32 kArrowWidth = 36;

int CompareBytes(const char* a, const char* b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // Compared as unsigned, so bytes of 128 and above sort after ASCII whether or not plain
        // char is signed.
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
    return 0;
}

}  // namespace

LPopupList::LPopupList(LPane* parent, const LCtlSpec& spec, u32 style)
    : LStdCtl(parent, Adopt(spec, PlatformControlKind::kPopUp)), mStyle(style)
{
    if (spec.mMode == LCtlSpec::kOwnView && mView)
        mView->RemoveAllItems();
    // The native list may show an item already, but mSelected stays -1 until something is chosen.
    if (mView)
        mShown = mView->SelectedItem();
}

LPopupList::~LPopupList()
{
    if (mView)
        mView->RemoveAllItems();
}

int LPopupList::CompareTitles(const LStr& title, const LStr& itemTitle)
{
    // An empty title sorts before titled items and after the empty ones already there.
    if (itemTitle.IsEmpty())
        return title.IsEmpty() ? 0 : 1;
    if (title.IsEmpty())
        return -1;
    // An item title that begins the new one compares equal: the new one goes after it.
    if (itemTitle.Length() <= title.Length())
        return CompareBytes(title.CStr(), itemTitle.CStr(), itemTitle.Length());
    // The extra byte takes in the terminator of the shorter title. "Ab" against an item "Abc"
    // meets 0 against "c" and gives -1, so it goes before; the loop cannot run past that
    // terminator, since the item has a nonzero byte there.
    return CompareBytes(title.CStr(), itemTitle.CStr(), size_t(itemTitle.Length()) + 1);
}

u32 LPopupList::CountItems() const
{
    return mView ? u32(std::max(0, mView->CountItems())) : 0;
}

LStr LPopupList::GetItemTitle(u32 index) const
{
    if (!mView || index >= CountItems())
        return LStr();
    const std::string title = mView->ItemTitle(i32(index));
    return LStr(title.data(), u32(title.size()));
}

void LPopupList::InsertItem(const LStr& title, i32 index)
{
    if (!mView)
        return;
    index = std::clamp(index, 0, i32(CountItems()));
    if (title.IsEmpty())
        mView->InsertSeparator(index);
    else
        mView->InsertItem(title.CStr(), index);
    // The selection follows its item: with item 2 selected, an insertion at 1 makes it 3. No
    // selection, -1, is below any clamped index and stays.
    if (mSelected >= index) {
        ++mSelected;
        ShowSelection();
    }
    // Read again even when the selection did not move, since the native list may show something
    // else after an insertion.
    mShown = mView->SelectedItem();
}

void LPopupList::AddItem(const LStr& title)
{
    const u32 count = CountItems();
    u32 at = count;
    // The scan relies on the items being in order already. Equal titles compare as 0, so a new one
    // lands after its equals.
    if (mStyle & kSorted) {
        for (u32 i = 0; i < count; ++i) {
            if (CompareTitles(title, GetItemTitle(i)) < 0) {
                at = i;
                break;
            }
        }
    }
    InsertItem(title, i32(at));
}

i32 LPopupList::SetSelectedIndex(i32 index)
{
    const i32 count = i32(CountItems());
    // With three items, 7 becomes 2 and -4 becomes 0.
    const i32 chosen = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    if (chosen == mSelected)
        return chosen;
    mSelected = chosen;
    if (count > 0)
        ShowSelection();
    return chosen;
}

i32 LPopupList::FindItem(const LStr& title) const
{
    const u32 count = CountItems();
    for (u32 i = 0; i < count; ++i) {
        if (StrEq(GetItemTitle(i).CStr(), title.CStr()))
            return i32(i);
    }
    return -1;
}

void LPopupList::ShowSelection()
{
    if (!mView)
        return;
    if (mSelected >= 0 && mSelected < i32(CountItems()))
        mView->SelectItem(mSelected);
    mShown = mView->SelectedItem();
}

void LPopupList::SendSelected(PlatformControl* sender)
{
    // The choice takes effect only when nobody takes the event: until then the list shows
    // what it showed before.
    if (mView) {
        // Must be read before the old item is shown again, which overwrites the native selection.
        // If an owner consumes the event, mChosen is left over until the next choice replaces it.
        mChosen = mView->SelectedItem();
        if (mShown >= 0 && mShown < i32(CountItems()))
            mView->SelectItem(mShown);
    }
    LStdCtl::SendSelected(sender);
}

LEvent LPopupList::HandleEvent(LEvent event)
{
    if (event.mSender == this && event.Is(LStdCtl_Selected)) {
        const i32 chosen = mChosen;
        // Cleared at once, so one choice cannot be applied by two events.
        mChosen = -1;
        if (chosen >= 0 && chosen != mSelected) {
            mSelected = chosen;
            ShowSelection();
            return LEvent::Make(LPopupList_Changed, this, LHandler::mNext);
        }
        LEvent::Consume(event);
        return event;
    }
    // The title pane announces itself to its next handler, the list.
    if (event.Is(LTitlePane_Constructing) && !mTitle && event.mSender) {
        // A further title pane fails the !mTitle test and its event goes to the base class. The
        // pointer is not owned, so it has to be dropped when the pane announces its end.
        mTitle = static_cast<LPane*>(event.mSender);
        LEvent::Consume(event);
        return event;
    }
    if (event.Is(LTitlePane_Destructing) && mTitle && event.mSender == mTitle) {
        mTitle = nullptr;
        LEvent::Consume(event);
        return event;
    }
    return LStdCtl::HandleEvent(event);
}

LRegionRef LPopupList::ControlRegion(const CLRect& rect)
{
    // Two units wider and four taller than rect: 40 by 20 becomes 42 by 24.
    CLRect grown = rect;
    grown.mLeft -= 1;
    grown.mRight += 1;
    grown.mTop -= 2;
    grown.mBottom += 2;
    return LRegion::FromRect(grown);
}

i32 LPopupList::PrefWidth(LPort&, i32 query)
{
    if (query == -3)
        return kArrowWidth;
    if (query == -13)
        return TextWidth("M");
    if (mStyle & kFixedWidth)
        return kArrowWidth;
    // A widest title of 80 gives 80 + 36 = 116; a list without items gives 36.
    i32 widest = 0;
    const u32 count = CountItems();
    for (u32 i = 0; i < count; ++i)
        widest = std::max(widest, TextWidth(GetItemTitle(i).CStr()));
    return widest + kArrowWidth;
}

i32 LPopupList::PrefHeight(LPort& port, i32 query)
{
    i32 baseline = 0;
    if (BaselineQuery(port, query, baseline))
        return baseline;
    if (query == -11 || query == -1)
        return 1;
    const CLRect natural = NaturalRect();
    if (!natural.IsEmpty())
        return natural.Height();
    // Reached when there is no natural size; a negative line height counts as 0, so the result is
    // at least 4.
    return std::max(0, LineHeight()) + 4;
}
