/*
 * Translates drop events into states for the owner. The LDrop is remembered from enter until
 * leave; drag, leave and drop events mean nothing without it.
 */
#include "framework/LDropTracker.h"

#include "framework/LDrop.h"
#include "framework/LEventNames.h"
#include "framework/LPane.h"

LDropTracker::LDropTracker(LPane* pane)
    : mPane(pane), mWindow(pane ? pane->GetNativeWindow() : nullptr)
{
    RegisterDropWindow(mWindow);
}

LDropTracker::~LDropTracker()
{
    // Done before unregistering, which may delete the LDrop.
    if (mDrop)
        mDrop->ClearTarget(mPane);
    UnregisterDropWindow(mWindow);
}

u32 LDropTracker::Track(const LEvent& event)
{
    if (event.Is(LDrop_Sense) && event.mSender) {
        static_cast<LDrop*>(event.mSender)->SetTarget(mPane);
        return kSensed;
    }
    if (event.Is(LDrop_Enter) && event.mSender) {
        mDrop = static_cast<LDrop*>(event.mSender);
        return kEntered;
    }
    if (!mDrop)
        return kNotDrop;
    if (event.Is(LDrop_Drag))
        return kDragged;
    if (event.Is(LDrop_Leave)) {
        mDrop = nullptr;
        return kLeft;
    }
    // mDrop is kept, so the owner can still read the data and set the feedback.
    if (event.Is(LDrop_Drop))
        return kDropped;
    return kNotDrop;
}

void LDropTracker::SetFeedback(u32 feedback)
{
    if (mDrop)
        mDrop->SetFeedback(feedback);
}
