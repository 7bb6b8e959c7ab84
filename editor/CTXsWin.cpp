/*
 * Builds the set window from two inner frames and keeps the view's scroll position, its two bars
 * and the extent of the diagram in agreement. Each way of scrolling ends by giving the view what
 * the bars report, so the bars have the last word on a position. HandleEvent sorts the traffic:
 * menu events fill the parts menu or lead to AddPart, events of the view, the wheel and the bars
 * lead to scrolling, and everything else goes to LFrame. The set is looked up from the context's
 * root at each use and not kept.
 */
#include "editor/CTXsWin.h"

#include "document/CDsgnRecord.h"
#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "foundation/LStrArray.h"
#include "foundation/StrHelpers.h"
#include "framework/LEventNames.h"
#include "framework/LMenu.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LMenuSet.h"
#include "framework/LResChain.h"

#include <algorithm>

namespace {

constexpr u32 kWindowStyleKind = 9;  // titled, closable, miniaturizable, resizable
constexpr const char* kAddPart = "cAddPart";
constexpr const char* kPartsMenu = "PARTS";
constexpr u32 kStringTitle = 0;
constexpr u32 kStringSwitch = 1;

LFrameSpec WindowSpec(LHandler* next)
{
    LFrameSpec spec;
    spec.InitOwned(LFrameSpec::kOrdinaryWindow, new LWindowStyle(kWindowStyleKind),
                   new LMenuSet(next, "APPW"));
    return spec;
}

LCtlSpec SmallCtlSpec()
{
    LFont font;
    GetStdFont(font, kStdFontSmall);
    LCtlSpec spec;
    spec.Init(0, font);
    return spec;
}

LRefOf<LStrListHolder> LoadList(u32 type, const char* name)
{
    LRefOf<LStrListHolder> list;
    LoadStrList(list, type, LResId(name));
    return list;
}

}  // namespace

// The initialisers depend on the order of the members in the class: each inner frame stands ahead
// of the panes that take its address, so it is built before them and destroyed after them.
CTXsWin::CTXsWin(LHandler* next, LPane* container, const CTXsDocContext& context,
                 CTXsViewDoc& viewDoc)
    : LFrame(next, container, WindowSpec(next)),
      mContext(context),
      mControlFrame(this, this),
      mSimSwitch(&mControlFrame, SmallCtlSpec(), CStateButton::kSmall),
      mMidiLabel(&mControlFrame, 0),
      mKeyboard(&mControlFrame),
      mLoadDisplay(&mControlFrame, 1),
      mViewFrame(this, this),
      mView(&mViewFrame, viewDoc),
      mHBar(&mViewFrame, 0, 1),
      mVBar(&mViewFrame, LScrollBar::kVertical, 1)
{
    LThemeColorRef background;
    SetThemeColor(background, 1);
    SetBackColor(background);

    mControlFrame.SetLayout(LoadList(FourCC("TLYO"), "TXSCTLFRM"));
    mViewFrame.SetLayout(LoadList(FourCC("TLYO"), "TXSVIEWFRM"));
    SetLayout(LoadList(FourCC("TLYO"), "TXSWIN"));

    LFont small;
    GetStdFont(small, kStdFontSmall);
    LFont fixed;
    GetStdFont(fixed, kStdFontFixed);
    mMidiLabel.SetFont(small);
    mLoadDisplay.SetFont(fixed);
    mLoadDisplay.SetAlignment(2);

    const LRefOf<LStrListHolder> strings = LoadList(FourCC("CST#"), "TXSWIN");
    SetTitle(GetStrListString(strings, kStringTitle).CStr());
    mSimSwitch.SetTitle(GetStrListString(strings, kStringSwitch));
    mMidiLabel.SetText(LStr("MIDI"));
    mMidiLabel.SetState(1);
}

CTXsWin::~CTXsWin() = default;

CRecord* CTXsWin::Set() const
{
    return GetSubRecord(mContext.mRoot, kDsgnSet);
}

void CTXsWin::UpdateScrollBars()
{
    const CLRect extent = mView.Extent();
    const CLPoint scroll = mView.Scroll();
    const CLRect& rect = mView.Rect();
    // The range is the extent widened to hold the present scroll position. With an extent from 0
    // to 400 and the view at 500 the bar runs from 0 to 500, so refreshing the bars does not by
    // itself pull the view back to the diagram.
    mHBar.SetRange(scroll.mX, std::min(extent.mLeft, scroll.mX),
                   std::max(extent.mRight, scroll.mX), rect.Width());
    mVBar.SetRange(scroll.mY, std::min(extent.mTop, scroll.mY),
                   std::max(extent.mBottom, scroll.mY), rect.Height());
    mView.SetScroll({mHBar.GetValue(), mVBar.GetValue()});
}

void CTXsWin::CentreView()
{
    const CLRect extent = mView.Extent();
    // The scroll position is the diagram point in the middle of the visible area, so the midpoint
    // of the extent is used as it is: -100 to 300 gives 100. UpdateScrollBars must follow, because
    // it takes the bars' new values from the view.
    mView.SetScroll({(extent.mLeft + extent.mRight) / 2, (extent.mTop + extent.mBottom) / 2});
    UpdateScrollBars();
}

void CTXsWin::ScrollTo(const CLPoint& point)
{
    mHBar.SetValue(point.mX);
    mVBar.SetValue(point.mY);
    mView.SetScroll({mHBar.GetValue(), mVBar.GetValue()});
}

void CTXsWin::AddPart(const LStr& typeName)
{
    const u32 type = PartTypeFromName(typeName.CStr());
    CRecord* set = Set();
    // Type 0 means that the name matched no part type.
    if (type == 0 || !set)
        return;
    const CLPoint at = mView.Scroll();
    const i32 index = NewPartAt(set, this, type, at.mX, at.mY);
    // A negative index means no part was added; returning here leaves the user's selection as it
    // was.
    if (index < 0)
        return;
    // Deselecting comes after the part is made and before it is selected, so that the new part
    // ends as the only selected one.
    DeselectAllParts(set);
    if (CRecord* part = GetListItem(set, kSetParts, u32(index)))
        SetU8Field(part, nullptr, kPartSelected, 1, false);
}

void CTXsWin::FillPartsMenu(LMenu* menu)
{
    bool before = false;
    for (u32 category = 0; category < kPartCategoryCount; ++category) {
        LStrArray names;
        AddPartTypeNames(category, &names);
        if (names.Count() == 0)
            continue;
        // The separator goes in front of a category that has items and follows an earlier one,
        // never after the last. Categories with 3, 0 and 2 names give three items, one separator
        // and two items.
        if (before) {
            auto* separator = new LMenuItem(menu);
            menu->AppendItem(separator);
        }
        for (u32 i = 0; i < names.Count(); ++i) {
            auto* item = new LMenuItem(menu);
            // The text is also the key: AddPart gets nothing but this text and turns it back into
            // a type, so it must stay a name that PartTypeFromName knows.
            item->SetText(names.At(i));
            item->SetDefaultText(names.At(i));
            item->SetCommand(kAddPart);
            menu->AppendItem(item);
        }
        before = true;
    }
}

void CTXsWin::DisableSingletons(LMenu* menu)
{
    const CRecord* set = Set();
    // This pass can only disable items. Enabling them again, after the set's only part of such a
    // type was deleted, is left to the caller.
    for (const u32 type : {kPartTypeOUT0, kPartTypeKBD0}) {
        if (!HasPartOfType(set, type))
            continue;
        const char* name = PartTypeName(type);
        for (LMenuItem* item = menu->FirstItem(); item; item = LMenu::NextItem(item)) {
            if (item->HasCommand(kAddPart) && StrEq(item->Text().CStr(), name))
                item->SetEnabled(false);
        }
    }
}

LEvent CTXsWin::HandleEvent(LEvent event)
{
    if (event.Is(LMenuBar_Ready) && event.mSender) {
        auto* bar = static_cast<LMenuBar*>(event.mSender);
        if (LMenu* menu = bar->FindMenu(kPartsMenu)) {
            // The menu is filled only while it is empty, since this event can come again and would
            // otherwise append the same items twice.
            if (menu->ItemCount() == 0)
                FillPartsMenu(menu);
            // Enabling must come before DisableSingletons; in the other order it could undo the
            // disabling.
            bar->EnableCommand(kAddPart, "");
            DisableSingletons(menu);
        }
        return LFrame::HandleEvent(event);
    }
    if (event.Is(LMenuItem_Selected) && event.mSender) {
        auto* item = static_cast<LMenuItem*>(event.mSender);
        if (item->HasCommand(kAddPart)) {
            AddPart(item->Text());
            LEvent::Consume(event);
            return event;
        }
        return LFrame::HandleEvent(event);
    }
    if (event.Is(CTXsView_Ext) && event.mSender == &mView) {
        UpdateScrollBars();
        LEvent::Consume(event);
        return event;
    }
    if (event.Is(LScrollBar_Change) && (event.mSender == &mHBar || event.mSender == &mVBar)) {
        mView.SetScroll({mHBar.GetValue(), mVBar.GetValue()});
        LEvent::Consume(event);
        return event;
    }
    if (event.Is(CTXsView_CScrl_Scroll) && event.mSender) {
        auto* wheel = static_cast<CTXsViewScroll*>(event.mSender);
        // The wheel's movement is subtracted: a bar at 100 with a movement of 10 goes to 90.
        mHBar.SetValue(mHBar.GetValue() - wheel->mDx);
        mVBar.SetValue(mVBar.GetValue() - wheel->mDy);
        mView.SetScroll({mHBar.GetValue(), mVBar.GetValue()});
        LEvent::Consume(event);
        return event;
    }
    return LFrame::HandleEvent(event);
}

void CTXsWin::OnRectChanged(const CLRect& old)
{
    // LFrame handles the new rectangle first, because UpdateScrollBars reads the view's width and
    // height.
    LFrame::OnRectChanged(old);
    UpdateScrollBars();
}
