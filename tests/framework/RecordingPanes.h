#pragma once

// Panes that record what reaches them, for the pane, focus chain and window tests.
//
// RecordingContainer stands where a frame would: it is the next handler and the container of
// its children, records the regions they invalidate and the events they send, keeps its
// children in a list as a frame does, makes the sender of "LPane_ReqFocus" its focus holder,
// and gives its children a drawing context whose visible region is its own rectangle at
// origin (0, 0) (or the region a test sets). RecordingPane records the state operations it is
// told of. MeasuredPane answers its preferred sizes with the size code it was asked and keeps
// the context it was asked with. Main thread only.

#include "framework/LDrawContext.h"
#include "framework/LEventNames.h"
#include "framework/LPane.h"
#include "framework/LRegion.h"

#include <string>
#include <vector>

struct RecordedInvalidate {
    LRegionRef mRedraw;
    LRegionRef mErase;
};

class RecordingPane : public LPane {
public:
    RecordingPane(LHandler* next, LPane* container, const char* name = "")
        : LPane(next, container), mName(name)
    {
    }

    void OnStateChange(u32 op) override
    {
        mOps.push_back(op);
        LPane::OnStateChange(op);
    }

    const char* Name() const { return mName; }
    // Only frames set the bit (with their background colour); a test pane reaches it directly.
    void SetOwnBackground() { mFlags |= kOwnBackground; }

    std::vector<u32> mOps;

private:
    const char* mName;
};

class RecordingContainer : public LPane {
public:
    RecordingContainer() : LPane(nullptr, nullptr) { mFlags |= kWindowShown | kWindowActive; }

    LEvent HandleEvent(LEvent event) override
    {
        mEvents.push_back(event.mName ? event.mName : "");
        mSenders.push_back(event.mSender);
        // The senders of these are panes (and still panes while they announce their end).
        if (event.Is(LPane_Constructing)) {
            mChildren.PushBack(static_cast<LPane*>(event.mSender));
        } else if (event.Is(LPane_Destructing)) {
            auto* pane = static_cast<LPane*>(event.mSender);
            mChildren.Remove(pane);
            if (mHolder == pane)
                mHolder = nullptr;
        } else if (event.Is(LPane_ReqFocus) && mTakeFocus) {
            mHolder = static_cast<LPane*>(event.mSender);
        }
        LEvent::Consume(event);
        return event;
    }

    void Invalidate(const LRegionRef& redraw, const LRegionRef& erase) override
    {
        mInvalidated.push_back({redraw, erase});
    }

    void GetDrawContext(LDrawContext& context) override
    {
        context.mVisible = mVisible ? mVisible : LRegion::FromRect({0, 0, mRect.Width(), mRect.Height()});
        context.mOrigin = mOrigin;
    }

    // The events received, as their names.
    std::vector<std::string> mEvents;
    std::vector<LHandler*> mSenders;
    std::vector<RecordedInvalidate> mInvalidated;
    SSListOf<LPane> mChildren;
    LPane* mHolder = nullptr;
    bool mTakeFocus = true;
    LRegionRef mVisible;   // null: the container's own rectangle
    CLPoint mOrigin;
};

class MeasuredPane final : public LPane {
public:
    MeasuredPane() : LPane(nullptr, nullptr) {}
    i32 PrefWidth(LPort& context, i32 code) override
    {
        mContext = &context;
        return 1000 + code;
    }
    i32 PrefHeight(LPort& context, i32 code) override
    {
        mContext = &context;
        return 2000 + code;
    }
    LPort* mContext = nullptr;
};
