#pragma once

// Panes for the drag and drop tests: a frame whose pane-at-point finds its drop panes, an owner
// that answers drops of one scrap type or of files and records what reached it, and a source
// pane that starts a drag of one scrap item at a click. Main thread only.

#include "framework/CDragger.h"
#include "framework/LDrop.h"
#include "framework/LDropPane.h"
#include "framework/LScrapData.h"
#include "tests/framework/RecordingWindowFrame.h"

#include <string>
#include <vector>

// The scrap type the drags carry.
inline LScrapType TestDragType()
{
    return LScrapType{LStr("org.tavrixset.scraptype.TestRows"), 0};
}

// A window frame whose pane-at-point looks at its children (window coordinates).
class DropFrame : public RecordingFrame {
public:
    DropFrame() : RecordingFrame(1, new LWindowStyle(9)) {}
    LPane* FindPaneAt(const CLPoint& point) override
    {
        for (LPane* child : mChildren) {
            if (LPane* found = child->FindPaneAt(point))
                return found;
        }
        return nullptr;
    }
    // A child pane in the content, rect in window coordinates (drawn by nobody).
    void Adopt(LPane* pane, const CLRect& rect)
    {
        pane->SetRect(rect);
        mChildren.push_back(pane);
    }
    // Gives children a context: the window's port at origin (0, 0).
    void GetDrawContext(LDrawContext& context) override
    {
        context.mNativeWindow = mWindow ? mWindow->Native() : nullptr;
    }
    std::vector<LPane*> mChildren;  // not owned
};

// The owner of a drop pane: takes drops of its type (copy), or of files when mTakesFiles.
class DropOwner : public LHandler {
public:
    explicit DropOwner(LHandler* next) : LHandler(next) {}
    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(LDropPane_Enter) || event.Is(LDropPane_Drag) || event.Is(LDropPane_Leave) ||
            event.Is(LDropPane_Drop))
            mEvents.push_back(event.mName);
        if (event.Is(LDropPane_Enter) || event.Is(LDropPane_Drag)) {
            auto* pane = static_cast<LDropPane*>(event.mSender);
            LDrop* drop = pane->Drop();
            const bool wanted = mTakesFiles ? drop->HasDroppedFiles()
                                            : drop->PasteboardHasType(TestDragType());
            pane->SetFeedback(wanted ? LDrop::kFeedbackCopy : LDrop::kFeedbackNone);
            LEvent::Consume(event);
            return event;
        }
        if (event.Is(LDropPane_Drop)) {
            auto* pane = static_cast<LDropPane*>(event.mSender);
            LDrop* drop = pane->Drop();
            if (mTakesFiles) {
                for (u32 i = 0; i < drop->DroppedFileCount(); ++i)
                    mFiles.push_back(drop->DroppedFile(i).CStr());
            } else {
                LByteBuf bytes;
                if (drop->Accessor().ReadType(TestDragType(), bytes))
                    mBytes.assign(reinterpret_cast<const char*>(bytes.Data()), bytes.Size());
            }
            mFromHere = drop->IsFromHere();
            pane->SetFeedback(LDrop::kFeedbackCopy);
            LEvent::Consume(event);
            return event;
        }
        if (event.Is(LDropPane_Leave)) {
            LEvent::Consume(event);
            return event;
        }
        return LHandler::HandleEvent(event);
    }
    std::vector<std::string> mEvents;
    std::vector<std::string> mFiles;
    std::string mBytes;
    bool mFromHere = false;
    bool mTakesFiles = false;
};

// A pane that makes a dragger at every click on it and drags one item of the test type.
class DragSource : public LPane {
public:
    DragSource(LHandler* next, const std::string& bytes, u32 flags = 0)
        : LPane(next, nullptr), mBytes(bytes), mFlags(flags)
    {
    }
    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(CDragger_Drag)) {
            ++mDrags;
            auto* dragger = static_cast<CDragger*>(event.mSender);
            auto* data = new LScrapData;
            data->AddItem(TestDragType(), mBytes.data(), u32(mBytes.size()), mFlags);
            dragger->SetData(data);
            dragger->SetRegion(LRegion::FromRect(mRect));
            return LEvent::Forward(event, event.mSender);  // let it pass: the drag runs
        }
        if (event.Is(CDragger_End)) {
            ++mEnds;
            mResult = static_cast<CDragger*>(event.mSender)->GetResult();
            mOperation = static_cast<CDragger*>(event.mSender)->Operation();
            return LEvent::Forward(event, event.mSender);  // the dragger goes
        }
        return LPane::HandleEvent(event);
    }
    void GetDrawContext(LDrawContext& context) override
    {
        if (LHandler::mNext)
            static_cast<LPane*>(LHandler::mNext)->GetDrawContext(context);
    }
    std::string mBytes;
    u32 mFlags;
    int mDrags = 0;
    int mEnds = 0;
    u32 mResult = 0;
    u32 mOperation = 0;
};
