/*
 * Walks the tree without recursion: mPos is the place in the current form, and mStack holds the
 * places to resume in the enclosing forms. Next hands out a control first and looks for its nested
 * forms on the following call.
 */
#include "foundation/LTreeIter.h"

LTreeForm* LTreeControl::NestedForm(u32) const
{
    return nullptr;
}

LTreeIter::LTreeIter(LTreeForm* root)
    : mPos{root, 0, 0}
{
}

bool LTreeIter::Push()
{
    return mStack.AppendOne(mPos);
}

bool LTreeIter::Pop()
{
    u32 n = mStack.Count();
    if (n == 0)
        return false;
    mPos = mStack[n - 1];
    mStack.SetCount(n - 1);
    return true;
}

bool LTreeIter::Next()
{
    while (mPos.item >= NodeCount()) {
        if (!Pop())
            return false;
    }
    for (;;) {
        LTreeControl* control = mPos.node->ItemControl(mPos.item);
        if (mPos.step == 0) {
            mCurrent = control;
            mPos.step = 1;
            return true;
        }
        LTreeForm* nested = control ? control->NestedForm(mPos.step - 1) : nullptr;
        if (nested) {
            // Stepped before the push, so that the saved position resumes at the following nested
            // form instead of entering this one again.
            ++mPos.step;
            if (!Push())
                return false;
            mPos = Position{nested, 0, 0};
        } else {
            ++mPos.item;
            mPos.step = 0;
        }
        // Also catches a nested form without items, which is left at once.
        if (mPos.item < NodeCount()) {
            mCurrent = mPos.node->ItemControl(mPos.item);
            mPos.step = 1;
            return true;
        }
        // This form is done: resume the innermost saved position that has items left.
        do {
            if (!Pop())
                return false;
        } while (mPos.item >= NodeCount());
    }
}
