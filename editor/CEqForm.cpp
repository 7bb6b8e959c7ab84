/*
 * Builds a column of labelled controls from template blocks and keeps it laid out. Build replaces
 * the rows and ends in LayOutRows, which measures the labels, places each row and fits the form to
 * the result. An LPane_Pref from a control makes HandleEvent lay out again, and the form sends its
 * own LPane_Pref onwards if its rectangle changed. The separator is defined here too; it takes its
 * width from the form instead of adding to it.
 */
#include "editor/CEqForm.h"

#include "controls/CEqControls.h"
#include "controls/LTextPane.h"
#include "framework/LDrawContext.h"
#include "framework/LEventNames.h"
#include "framework/LTmplRoot.h"
#include "framework/LWinGC.h"

#include <algorithm>
#include <cstring>

namespace {

LEvent Consumed()
{
    return LEvent{};
}

// The control a block's "type" names; null for any other type.
CEqCtl* MakeControl(LPane* form, const CEqFormStyle& style, const LTmplRoot* block)
{
    const LStr type = LTmplRoot::ValueOf(block, "type");
    const char* t = type.CStr();
    if (std::strcmp(t, "separator") == 0)
        return new CEqSeparator(form, style, block);
    if (std::strcmp(t, "numeric") == 0)
        return new CEqNumeric(form, style, block);
    if (std::strcmp(t, "selector") == 0)
        return new CEqSelector(form, style, block);
    if (std::strcmp(t, "check") == 0)
        return new CEqCheck(form, style, block);
    if (std::strcmp(t, "edittext") == 0)
        return new CEqEdit(form, style, block);
    return nullptr;
}

}  // namespace

// Separator --------------------------------------------------------------------------------

CEqSeparator::CEqSeparator(LPane* form, const CEqFormStyle& style, const LTmplRoot* block)
    : CEqCtl(form, style, block), CEqPane<LSeparator>(form)
{
    // The object is both a control and a pane; this puts the control part next in the pane's
    // handler chain. The destructor links the pane past the control part again before the bases
    // are destroyed.
    LinkPaneTo(static_cast<CEqCtl*>(this));
}

CEqSeparator::~CEqSeparator()
{
    LinkPaneTo(CEqCtl::Next());
}

LEvent CEqSeparator::HandleEvent(LEvent event)
{
    if (event.mTarget == static_cast<CEqCtl*>(this))
        return CEqCtl::HandleEvent(event);
    return LSeparator::HandleEvent(event);
}

LPane* CEqSeparator::GetPane()
{
    return this;
}

LPane* CEqSeparator::Place(LPort& context, i32, i32 y)
{
    const i32 width = Container() ? Container()->Rect().Width() : 0;
    SetRect({0, y, width, y + PrefHeight(context, 0)});
    return this;
}

void CEqSeparator::OnStateChange(u32 op)
{
    LSeparator::OnStateChange(op);
    if (op == kOpContainerChanged) {
        // LayOutRows places separators while the form still has its old width and resizes the form
        // afterwards; this second placing gives them the new width.
        LWinGC measure(nullptr, LWinGC::kMeasuring);
        Place(measure, 0, mRect.mTop);
    }
}

// Form -------------------------------------------------------------------------------------

CEqForm::CEqForm(LPane* parent) : LFrame(parent, parent)
{
}

CEqForm::~CEqForm()
{
    DeleteRows();
}

void CEqForm::DeleteRows()
{
    // Taken out first: a control that goes tells the form, which must not walk the rows then.
    std::vector<Row> rows;
    rows.swap(mRows);
    for (Row& row : rows) {
        delete row.mControl;
        delete row.mLabel;
    }
}

void CEqForm::Build(const CEqFormStyle& style, const LTmplNode* controls)
{
    DeleteRows();
    mStyle = style;
    if (controls) {
        for (const LTmplRoot* block = controls->mBlocks.Front(); block;
             block = SSListOf<LTmplRoot>::Next(block)) {
            CEqCtl* control = MakeControl(this, mStyle, block);
            if (!control)
                continue;
            auto* label = new LTextPane(this, 0);
            label->SetFont(mStyle.mFont);
            label->SetAlignment(2);
            label->SetText(LTmplRoot::ValueOf(block, "name"));
            // A separator's right edge is the form's old width. Counted as content it would widen
            // the form by 4 at each layout: 204, then 208, and so on.
            const bool spans = std::strcmp(LTmplRoot::ValueOf(block, "type").CStr(), "separator") == 0;
            mRows.push_back({label, control, spans});
        }
    }
    LayOutRows();
}

CEqCtl* CEqForm::FindById(const LStr& id)
{
    for (const Row& row : mRows) {
        if (CEqCtl* found = row.mControl->FindById(id))
            return found;
    }
    return nullptr;
}

void CEqForm::LayOutRows()
{
    // An LPane_Pref that arrives while rows are being placed ends here, so that no second layout
    // moves them under the running loop.
    if (mLayingOut)
        return;
    mLayingOut = true;
    LDrawContext drawContext;
    LDrawContext::ForPane(drawContext, this);
    LPaneGC port(drawContext);
    i32 labelWidth = 0;
    for (const Row& row : mRows)
        labelWidth = std::max(labelWidth, row.mLabel->PrefWidth(port, 0));
    i32 y = 0;
    i32 contentWidth = 0;
    for (const Row& row : mRows) {
        // With labels 40 and 56 wide, labelWidth is 56: labels end at 60 and controls start at 64.
        // The first control gets y 4; if it ends at 24, the next gets y 28. A control without a
        // pane takes no height.
        LPane* pane = row.mControl->Place(port, labelWidth + 8, y + 4);
        if (!pane)
            continue;
        const CLRect& placed = pane->Rect();
        // Lowers the label by as much as the control's measure exceeds the label's: 22 against 14
        // gives 8. A label that measures more gets 0, so it does not rise above the control's top.
        const i32 lift = std::max(0, pane->PrefHeight(port, -10) - row.mLabel->PrefHeight(port, -10));
        const i32 top = placed.mTop + lift;
        row.mLabel->SetRect({0, top, labelWidth + 4, top + row.mLabel->PrefHeight(port, 0)});
        y = placed.mBottom;
        // A separator spans the form: its width follows the form, never the other way round.
        if (!row.mSpansForm)
            contentWidth = std::max(contentWidth, placed.mRight);
    }
    const CLRect old = mRect;
    mPrefWidth = contentWidth + 4;
    SetRect({mRect.mLeft, mRect.mTop, mRect.mLeft + contentWidth + 4, mRect.mTop + y + 4});
    // Cleared before the notice goes out, so that a layout asked for in answer to it is not
    // dropped.
    mLayingOut = false;
    if (old != mRect)
        DispatchEvent(LEvent::Make(LPane_Pref, this, LHandler::mNext));
}

LEvent CEqForm::HandleEvent(LEvent event)
{
    if (event.Is(LPane_Pref) && event.mSender != this) {
        LayOutRows();
        return Consumed();
    }
    return LFrame::HandleEvent(event);
}

void CEqForm::OnStateChange(u32 op)
{
    LFrame::OnStateChange(op);
    if (op == kOpLayOutAgain)
        LayOutRows();
}

i32 CEqForm::PrefWidth(LPort&, i32)
{
    return mPrefWidth;
}

i32 CEqForm::PrefHeight(LPort&, i32)
{
    return mRect.Height();
}
