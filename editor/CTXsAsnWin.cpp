/*
 * Puts a column header over an assignment list in a floating window and keeps the window's
 * rectangle in the preferences. A subclass hands its position key to the base constructor, builds
 * its list inside the base's navigator and then calls Init, which needs the finished list. At the
 * end of a layout, LayoutEnd takes the cell positions from the list and from ExtraColumns and sets
 * the header's columns to match.
 */
#include "editor/CTXsAsnWin.h"

#include "document/CPrefRecords.h"
#include "document/CRecord.h"
#include "document/PrefValues.h"
#include "editor/CTXsDocContext.h"
#include "controls/DialogResources.h"
#include "framework/LFont.h"
#include "framework/LThemeColor.h"

namespace {

LFrameSpec PanelSpec()
{
    LFrameSpec spec;
    spec.Init(LFrameSpec::kFloatingPanel, new LPanelStyle(3, 0));
    return spec;
}

i32 Centre(const LPane& pane)
{
    return (pane.Rect().mLeft + pane.Rect().mRight) / 2;
}

} // namespace

CTXsAsnWin::CTXsAsnWin(LHandler* next, LPane* container, const CTXsDocContext* context,
                       const char* positionKey)
    : LFrame(next, container, PanelSpec()),
      mHeader(this, 0, false, true),
      mNavi(this, LListNavi::kVertBar, false),
      mContext(context),
      mPositionKey(positionKey)
{
    LThemeColorRef background;
    SetThemeColor(background, 1);
    SetBackColor(background);
}

CTXsAsnWin::~CTXsAsnWin()
{
    // The subclass's list is already destroyed when this runs, so mList must not be used here. The
    // context must still be alive, as PrefParams reads it.
    const CLRect r = GetWindowRect();
    if (CRecord* params = PrefParams())
        WriteRectPref(params, mPositionKey, CPrefRect{r.mLeft, r.mTop, r.mRight, r.mBottom});
}

CRecord* CTXsAsnWin::PrefParams() const
{
    // Climbs from the document reference to the topmost record and accepts it just when it is a
    // preference record. A reference detached from the tree gives null, and the rectangle is then
    // not stored.
    CRecord* pref = mContext->mDocRef;
    while (pref && pref->mParent)
        pref = pref->mParent;
    if (!pref || !pref->mClass || pref->mClass->Kind() != kKindPREF)
        return nullptr;
    return GetSubRecord(pref, kPrefMisc);
}

void CTXsAsnWin::Init(CTXsAsnList* list, const char* id, u32 columns)
{
    mList = list;
    mNavi.SetMainPane(list);
    SetLayout(LoadDialogLayout(id));
    const LRefOf<LStrListHolder> strings = LoadDialogStrings(id);
    SetTitle(GetStrListString(strings, 0).CStr());
    LFont small;
    GetStdFont(small, kStdFontSmall);
    // String 0 is the window title, so seven columns take strings 1 to 7.
    for (u32 i = 1; i <= columns; ++i)
        mHeader.AddItem(GetStrListString(strings, i), small);
    const CPrefRect stored = ReadRectPref(PrefParams(), mPositionKey);
    const CLRect rect{stored.mLeft, stored.mTop, stored.mRight, stored.mBottom};
    // An empty rectangle, for example one with equal left and right edges, is ignored, and the
    // window keeps the bounds it has.
    if (rect.Width() > 0 && rect.Height() > 0)
        SetWindowBounds(rect, nullptr);
}

u32 CTXsAsnWin::ExtraColumns(i32*)
{
    return 0;
}

void CTXsAsnWin::LayoutEnd(LPort& context, LLayoutInterp& interp)
{
    LFrame::LayoutEnd(context, interp);
    // A layout that runs before Init has no list to follow.
    if (!mList)
        return;
    // Room for the five shared positions and at most two from ExtraColumns, which writes from x[5]
    // on.
    i32 x[7];
    mList->GetColumnPositions(x);
    const u32 count = 5 + ExtraColumns(x + 5);
    const i32 origin = mList->LocalToWindow(&mHeader).mX;
    // Positions are relative to the cell, so the list's offset from the header is added: with an
    // offset of 4, a position of 30 becomes 34. The first three are left edges and the others
    // centres, hence the 0 or 1.
    for (u32 i = 0; i < count; ++i)
        mHeader.SetColumn(i32(i), origin + x[i], i < 3 ? 0 : 1, context);
}

CTXsAiAsnWin::CTXsAiAsnWin(LHandler* next, LPane* container, const CTXsDocContext* context)
    : CTXsAsnWin(next, container, context, "aiasnwp"), mAiList(&mNavi, context)
{
    Init(&mAiList, "TXSAIASNWIN", 7);
}

CTXsAiAsnWin::~CTXsAiAsnWin() = default;

u32 CTXsAiAsnWin::ExtraColumns(i32 out[2])
{
    auto* cell = static_cast<CTXsAiAsnCell*>(mAiList.GetPrototypeCell());
    if (!cell)
        return 0;
    out[0] = Centre(cell->mPrg);
    out[1] = Centre(cell->mPosition);
    return 2;
}

CTXsDiAsnWin::CTXsDiAsnWin(LHandler* next, LPane* container, const CTXsDocContext* context)
    : CTXsAsnWin(next, container, context, "diasnwp"), mDiList(&mNavi, context)
{
    Init(&mDiList, "TXSDIASNWIN", 7);
}

CTXsDiAsnWin::~CTXsDiAsnWin() = default;

u32 CTXsDiAsnWin::ExtraColumns(i32 out[2])
{
    auto* cell = static_cast<CTXsDiAsnCell*>(mDiList.GetPrototypeCell());
    if (!cell)
        return 0;
    out[0] = Centre(cell->mPrg);
    out[1] = Centre(cell->mState);
    return 2;
}

CTXsDoAsnWin::CTXsDoAsnWin(LHandler* next, LPane* container, const CTXsDocContext* context)
    : CTXsAsnWin(next, container, context, "doasnwp"), mDoList(&mNavi, context)
{
    // Five columns match the shared positions, so the base's ExtraColumns, which returns 0, is
    // enough.
    Init(&mDoList, "TXSDOASNWIN", 5);
}

CTXsDoAsnWin::~CTXsDoAsnWin() = default;
