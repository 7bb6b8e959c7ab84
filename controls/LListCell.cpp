/*
 * Between BeginCapture and EndCapture, GetDrawContext and Invalidate answer from a Capture record
 * instead of the frame, so one cell can be drawn for many items; EndCapture or TakeCaptured then
 * gives the caller the regions collected.
 */
#include "controls/LListCell.h"

#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"

#include <new>

LListCell::LListCell(LPane* list) : LFrame(list, list)
{
}

LListCell::~LListCell()
{
    delete mCapture;
    mCapture = nullptr;
}

void LListCell::BeginCapture()
{
    if (mCapture)
        return;
    // If the allocation fails, mCapture stays null and the cell goes on as an ordinary frame, with
    // invalidations passed on at once.
    mCapture = new (std::nothrow) Capture;
    if (!mCapture)
        return;
    // Names LFrame's version because mCapture is already set: the cell's own override would just
    // copy the still empty context onto itself.
    LFrame::GetDrawContext(mCapture->mContext);
    // Its controls are drawn into the port for one item after another, never placed.
    mCapture->mContext.mStandIn = true;
}

void LListCell::EndCapture(LRegionRef& redraw, LRegionRef& erase)
{
    redraw.Release();
    erase.Release();
    if (!mCapture)
        return;
    redraw = mCapture->mRedraw;
    erase = mCapture->mErase;
    delete mCapture;
    mCapture = nullptr;
}

void LListCell::TakeCaptured(LRegionRef& redraw, LRegionRef& erase)
{
    redraw.Release();
    erase.Release();
    if (!mCapture)
        return;
    redraw = mCapture->mRedraw;
    erase = mCapture->mErase;
    mCapture->mRedraw.Release();
    mCapture->mErase.Release();
}

LEvent LListCell::HandleEvent(LEvent event)
{
    if (event.Is(LKeyboard_Down) && gKeyboard && event.mSender == gKeyboard &&
        gKeyboard->Char() == LKeyboard::kTab && !gKeyboard->IsControl()) {
        // The frame steps the focus; a cell keeps the key even when nothing else takes it.
        LFrame::HandleEvent(event);
        return LEvent{};
    }
    return LFrame::HandleEvent(event);
}

void LListCell::GetDrawContext(LDrawContext& context)
{
    if (mCapture) {
        context = mCapture->mContext;
        return;
    }
    LFrame::GetDrawContext(context);
}

void LListCell::Invalidate(const LRegionRef& redraw, const LRegionRef& erase)
{
    // Tested before the capture, so a hidden cell adds nothing to the collected regions either.
    if (!HasFlags(kShown | kWindowShown))
        return;
    if (mCapture) {
        LRegion::Union(mCapture->mRedraw, redraw);
        LRegion::Union(mCapture->mErase, erase);
        return;
    }
    LFrame::Invalidate(redraw, erase);
}
