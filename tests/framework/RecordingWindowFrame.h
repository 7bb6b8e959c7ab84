#pragma once

// A pane standing where a window's root frame will stand: it makes its window from a spec,
// records every event that reaches it (with the mouse position and the keyboard character at
// the time), lets a test act on an event first, paints its window in one colour on
// "LWindow_Update" (recording the area being painted) and passes everything else on to the
// application. The window goes with the frame. Main thread only.

#include "framework/LApplication.h"
#include "framework/LEventNames.h"
#include "framework/LFrameSpec.h"
#include "framework/LKeyboard.h"
#include "framework/LMouse.h"
#include "framework/LPainters.h"
#include "framework/LPane.h"
#include "framework/LWinGC.h"
#include "framework/LWindow.h"
#include "framework/LWindowMgr.h"
#include "framework/PortHelpers.h"
#include "platform/PlatformContentView.h"

#include <functional>
#include <string>
#include <vector>

struct RecordedEvent {
    std::string mName;
    CLPoint mMouse;
    u8 mChar = 0;
};

class RecordingFrame : public LPane {
public:
    RecordingFrame(u32 kind, LWindowStyle* style) : LPane(gApplication, nullptr)
    {
        LWindowStyleRef held(style);
        LFrameSpec spec;
        spec.Init(kind, style);
        mWindow = new LWindow(spec, this);
    }
    ~RecordingFrame() override
    {
        if (mWindow && gWindowMgr)
            gWindowMgr->HideAndDelete(mWindow);
    }

    // Shows the window as the frames will: selected, then window shown and active.
    void Show()
    {
        gWindowMgr->Select(mWindow);
        SetState(kOpWindowShown);
        SetState(kOpWindowActive);
    }

    // Names of the events recorded, in order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const RecordedEvent& e : mEvents)
            names.push_back(e.mName);
        return names;
    }
    // The events of one name.
    int Count(const char* name) const
    {
        int n = 0;
        for (const RecordedEvent& e : mEvents)
            n += e.mName == name;
        return n;
    }

    // The focused pane's target when a test names one, else the frame's own.
    LHandler* GetTarget() override { return mTarget ? mTarget : LPane::GetTarget(); }

    LEvent HandleEvent(LEvent event) override
    {
        mEvents.push_back({event.mName ? event.mName : "", gMouse ? gMouse->Location() : CLPoint{},
                           gKeyboard ? gKeyboard->Char() : u8(0)});
        if (mOnEvent && mOnEvent(event)) {
            LEvent::Consume(event);
            return event;
        }
        if (event.Is(LWindow_Update) && mWindow) {
            LWinGC port(mWindow->ContentView(), LWinGC::kDrawing);
            mPainted.push_back(mWindow->ContentView()->UpdateRects());
            LRectFill fill;
            fill.mRect = FromPlatformRect(mWindow->ContentView()->Bounds());
            SetRGBColor(fill.mColor, u8(mColor >> 16), u8(mColor >> 8), u8(mColor), 0);
            fill.Paint(port);
            LEvent::Consume(event);
            return event;
        }
        return LPane::HandleEvent(event);
    }

    LWindow* mWindow = nullptr;  // owned, through the window manager
    std::vector<RecordedEvent> mEvents;
    // The areas of each paint.
    std::vector<std::vector<PlatformRect>> mPainted;
    // Runs first; true consumes the event.
    std::function<bool(LEvent&)> mOnEvent;
    u32 mColor = 0xFF3070C0;
    LHandler* mTarget = nullptr;  // not owned
};
