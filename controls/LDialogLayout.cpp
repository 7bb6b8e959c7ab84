/*
 * Runs layout scripts over a dialog's child panes and then gives the window the rectangle they
 * computed.
 */
#include "controls/LDialogLayout.h"

#include "framework/LFrame.h"

LDrawContext LDialogLayout::ContextFor(LFrame& dialog)
{
    LDrawContext context;
    LDrawContext::ForPane(context, &dialog);
    return context;
}

// The initialisers depend on member order: the interpreter points at mContext, which is built from
// mDrawContext.
LDialogLayout::LDialogLayout(LFrame& dialog)
    : mDialog(dialog),
      mDrawContext(ContextFor(dialog)),
      mContext(mDrawContext),
      mInterp(&mContext, &dialog.Children())
{
}

void LDialogLayout::RunList(const LRefOf<LStrListHolder>& scripts)
{
    for (u32 n = 0; n < 3; ++n)
        Run(GetStrListString(scripts, n));
}

void LDialogLayout::PlaceWindow()
{
    mDialog.PlaceWindow(Rect());
}
