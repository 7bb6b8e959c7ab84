#pragma once

// The list drag tests' pieces: a window frame whose drops find its panes, a list that hands
// every event to its drag helper first and acts on the answer as a list window does (its
// payload and drop taken from the test), a test clock for the handler timers, and the drag
// callbacks the platform makes while a drag of this application runs. The offscreen platform
// has no drags of its own, so a drag from a list is its press held until the dragger is made,
// with those callbacks meanwhile. Main thread only.

#include "controls/CListDragDropHelper.h"
#include "framework/LDrop.h"
#include "framework/LScrapData.h"
#include "framework/LTimer.h"
#include "platform/PlatformDrag.h"
#include "platform/PlatformWindowQt.h"
#include "tests/controls/PaneHostFrame.h"
#include "tests/controls/RecordingList.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace listdrag {

inline LTicks gNow = 0;
inline LTicks TestNow()
{
    return gNow;
}

// The handler timers on the test's clock while it lives.
struct TestClock {
    TestClock()
    {
        gNow = LTimer::Now();
        LTimer::SetClock(TestNow);
    }
    ~TestClock() { LTimer::SetClock(nullptr); }
    // Moves the clock on and fires what fell due.
    void Advance(LTicks ms)
    {
        gNow += ms;
        for (;;) {
            const LEvent e = LTimer::NextExpiredEvent(gNow, nullptr, nullptr, true);
            if (e.IsConsumed())
                return;
            DispatchEvent(e);
        }
    }
};

// A frame whose pane under a drag is its panes' (the last one made on top).
class DropHostFrame : public PaneHostFrame {
public:
    LPane* FindPaneAt(const CLPoint& point) override { return PaneAt(point); }
};

// What a drag of this application carries, as the platform reads it during a callback.
class HereSource final : public PlatformMimeSource {
public:
    bool HasFormat(const char* mimeType) override { return mFormats.count(mimeType) != 0; }
    bool ReadFormat(const char* mimeType, std::string& bytes) override
    {
        auto it = mFormats.find(mimeType);
        if (it == mFormats.end())
            return false;
        bytes = it->second;
        return true;
    }
    bool HasText() override { return false; }
    bool ReadText(std::string&) override { return false; }
    // The items of data under their MIME types.
    void Add(const LScrapData& data)
    {
        for (const LScrapItem* item = data.FirstItem(); item; item = LScrapData::NextItem(item))
            mFormats[ScrapMimeType(item->mTypeName.CStr(), item->mTypeCode).CStr()] =
                std::string(reinterpret_cast<const char*>(item->Bytes()), item->Size());
    }
    std::map<std::string, std::string> mFormats;
};

// The drag callbacks of the window's LDrop for a drag of this application, at points of the
// content, the source allowing the operations of sourceMask, with the keys of mModifiers held;
// the answers are platform operations.
class HereDrag {
public:
    HereDrag(PaneHostFrame& frame, HereSource& source, u32 sourceMask)
        : mFrame(frame), mSource(source), mMask(sourceMask)
    {
    }
    u32 Enter(int x, int y)
    {
        u32 operations = 0;
        Drop()->DraggingEntered(Info(x, y), operations);
        return operations;
    }
    u32 Move(int x, int y) { return Drop()->DraggingUpdated(Info(x, y)); }
    u32 DropAt(int x, int y) { return Drop()->PerformDrop(Info(x, y)); }
    void Exit() { Drop()->DraggingExited(); }
    LDrop* Drop() { return FindDrop(mFrame.mWindow->Native()); }
    u32 mModifiers = 0;  // platform modifier bits

private:
    PlatformDragInfo Info(int x, int y)
    {
        QWidget* content = PlatformWindowAccess::ContentWidget(mFrame.mWindow->Native());
        const QPoint global = content->mapToGlobal(QPoint(x, y));
        PlatformDragInfo info;
        info.mX = global.x();
        info.mY = global.y();
        info.mSourceMask = mMask;
        info.mFromHere = true;
        info.mModifiers = mModifiers;
        info.mData = &mSource;
        return info;
    }
    PaneHostFrame& mFrame;
    HereSource& mSource;
    u32 mMask;
};

// A list that passes its events to its helper first, as the list windows do. onAnswer may
// take an answer itself (returning true) and set the event to return.
class DragList : public RecordingList {
public:
    using Hook = std::function<bool(u32 answer, LEvent& event)>;

    DragList(LPane* owner, u32 mode) : RecordingList(owner, mode) {}

    LEvent HandleEvent(LEvent event) override
    {
        if (!mHelper)
            return RecordingList::HandleEvent(event);
        const std::string name = event.mName ? event.mName : "";
        const u32 answer = mHelper->HandleEvent(event);
        if (event.Is(CListDragDropHelper_Sense))
            ++mSenses;
        if (answer != CListDragDropHelper::kNotDrag)
            mAnswers.push_back({name, answer});
        if (mHook && mHook(answer, event))
            return event;
        switch (answer) {
        case CListDragDropHelper::kNotDrag:
            return RecordingList::HandleEvent(event);
        case CListDragDropHelper::kNeedsPayload: {
            auto* data = new LScrapData;
            data->AddItem(LScrapType{LStr("org.tavrixset.scraptype.TestRows"), 0}, "rows", 4);
            mHelper->SetDragPayload(data, mKeepOwnPlace);
            return LEvent::Forward(event, event.mSender);
        }
        case CListDragDropHelper::kDragEntered:
            if (mAcceptMode != 0)
                mHelper->SetDropMode(mAcceptMode);
            break;
        case CListDragDropHelper::kDropped:
            mDrops.push_back({mHelper->Target(), mHelper->Operation()});
            mHelper->CDragDropHelper::SetDropMode(mHelper->Operation() == 2 ? 2 : 3);
            break;
        default:
            break;
        }
        LEvent::Consume(event);
        return event;
    }

    void Draw(LPort& port) override
    {
        RecordingList::Draw(port);
        if (mHelper)
            mHelper->DrawMark(port);
    }

    struct Answer {
        std::string mEvent;
        u32 mAnswer;
        bool operator==(const Answer&) const = default;
    };
    struct DropSeen {
        CLPoint mTarget;
        u32 mOperation;
        bool operator==(const DropSeen&) const = default;
    };
    // How many times the answer was given.
    int Count(u32 answer) const
    {
        int n = 0;
        for (const Answer& a : mAnswers)
            n += a.mAnswer == answer;
        return n;
    }

    CListDragDropHelper* mHelper = nullptr;  // not owned
    std::vector<Answer> mAnswers;
    int mSenses = 0;         // "CListDragDropHelper_Sense" seen
    std::vector<DropSeen> mDrops;
    u32 mAcceptMode = 1;     // SetDropMode on entry; 0 refuses
    bool mKeepOwnPlace = false;
    Hook mHook;
};

}  // namespace listdrag
