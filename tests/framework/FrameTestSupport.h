#pragma once

// What the frame tests share: the resources (the shipped framework and application files,
// for the shared layout declarations and the menus, and a file of test layouts), child panes
// that record what reaches them and paint themselves in one colour, a handler that records
// what a frame sends upwards, the specs of window and child frames, and the deferred-layout
// pass of the main loop.
//
// Register the resource environment before the window environment, so that the application
// builds its menu bar from the shipped menus:
//
//   auto* const gResources = testing::AddGlobalTestEnvironment(new FrameResources({...}));
//   auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);
//
// Main thread only.

#include "framework/LApplication.h"
#include "framework/LEventNames.h"
#include "framework/LFrame.h"
#include "framework/LMouse.h"
#include "framework/LPainters.h"
#include "framework/LResChain.h"
#include "framework/LResFile.h"
#include "framework/LResFiles.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/framework/ResTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A 'TLYO' template of the test file: declarations, size script, placement script.
struct TestLayout {
    const char* mName;
    std::string mDeclarations;
    std::string mSize;
    std::string mPlacement;
};

class FrameResources : public testing::Environment {
public:
    static constexpr i32 kTestResFile = 2;

    explicit FrameResources(std::vector<TestLayout> layouts) : mLayouts(std::move(layouts)) {}

    void SetUp() override
    {
        LStr path;
        ASSERT_EQ(FindAndOpenResFile(kFrameworkResFileName, kSystemResFile, path), kResFileOk)
            << path.CStr();
        ASSERT_EQ(FindAndOpenResFile(kAppResFileName, kAppResFile, path), kResFileOk)
            << path.CStr();
        std::vector<ResItem> items;
        u32 number = 300;
        for (const TestLayout& layout : mLayouts) {
            ResItem item;
            item.mType = TestType("TLYO");
            item.mNumber = number++;
            item.mName = layout.mName;
            const std::string bytes =
                StrListBytes({layout.mDeclarations, layout.mSize, layout.mPlacement});
            item.mData.assign(bytes.begin(), bytes.end());
            items.push_back(item);
        }
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(BuildResFile(items, file, error)) << error;
        ASSERT_EQ(OpenResFileBytes(file.data(), u32(file.size()), kTestResFile), kResFileOk);
        mChain.AddSource(&mFramework);
        mChain.AddSource(&mApp);
        mChain.AddSource(&mTests);
        gResChain = &mChain;
    }
    void TearDown() override
    {
        gResChain = nullptr;
        for (i32 refNum : {kTestResFile, kAppResFile, kSystemResFile})
            CloseResFile(refNum);
    }

    // The template of that name, from the chain.
    static LRefOf<LStrListHolder> Layout(const char* name)
    {
        LRefOf<LStrListHolder> layout;
        EXPECT_TRUE(LoadStrList(layout, FourCC("TLYO"), LResId(name))) << name;
        return layout;
    }

private:
    std::vector<TestLayout> mLayouts;
    LResFile mFramework{kSystemResFile};
    LResFile mApp{kAppResFile};
    LResFile mTests{kTestResFile};
    LResChain mChain;
};

// The frame record of a window frame of that style and kind, and of a child frame.
inline LFrameSpec WindowSpec(u32 style, u32 kind = LFrameSpec::kOrdinaryWindow)
{
    LFrameSpec spec;
    spec.Init(kind, new LWindowStyle(style));
    return spec;
}

inline LFrameSpec ChildSpec()
{
    LFrameSpec spec;
    spec.InitChild();
    return spec;
}

// Sends "CMainLoopBase_Deferred" as the main loop does at the next window update: the panes
// waiting for deferred work get "LPane_Deferred".
inline void RunDeferred()
{
    DispatchEvent(LEvent::Make(CMainLoopBase_Deferred, &gApplication->MainLoop(), gApplication));
}

// A child pane of a frame: records the state operations and the events it is told of (but not
// the cursor questions), answers its preferred size (a wrapping text is as many lines high as
// a width needs), and paints its rectangle (or a test's rectangle) in its colour. Mouse clicks ask for the focus when focus on click is set; the
// pane consumes the mouse's events unless told to let them pass.
class FramePane : public LPane {
public:
    FramePane(LFrame& frame, const char* name, i32 width = 60, i32 height = 20)
        : LPane(&frame, &frame), mName(name), mWidth(width), mHeight(height)
    {
    }

    void OnStateChange(u32 op) override
    {
        mOps.push_back(op);
        LPane::OnStateChange(op);
    }

    LEvent HandleEvent(LEvent event) override
    {
        if (!event.Is(LMouse_Cursor))
            mEvents.push_back(event.mName ? event.mName : "");
        if (event.Is(LMouse_Click))
            ClickFocus();
        if (mTakesMouse && gMouse && event.mSender == gMouse) {
            LEvent::Consume(event);
            return event;
        }
        return LPane::HandleEvent(event);
    }

    i32 PrefWidth(LPort& context, i32 code) override
    {
        return code >= 0 ? mWidth : LPane::PrefWidth(context, code);
    }
    i32 PrefHeight(LPort& context, i32 code) override
    {
        if (mWraps && code > 0)
            return (mWidth + code - 1) / code * mHeight;
        return code >= 0 ? mHeight : LPane::PrefHeight(context, code);
    }

    void Draw(LPort& port) override
    {
        ++mDraws;
        if (!mColor)
            return;
        LRectFill fill;
        fill.mRect = mPaintRect.IsEmpty() ? mRect : mPaintRect;
        SetRGBColor(fill.mColor, u8(mColor >> 16), u8(mColor >> 8), u8(mColor), 0);
        fill.Paint(port);
    }

    // The events of one name.
    int Count(const char* name) const
    {
        int n = 0;
        for (const std::string& e : mEvents)
            n += e == name;
        return n;
    }

    const char* mName;
    i32 mWidth;
    i32 mHeight;          // a wrapping text's line height
    bool mWraps = false;
    std::vector<u32> mOps;
    std::vector<std::string> mEvents;
    bool mTakesMouse = true;
    u32 mColor = 0;       // 0xRRGGBB; 0 paints nothing
    CLRect mPaintRect;    // empty: the pane's rectangle
    int mDraws = 0;
};

// The next handler of a frame under test: records the names of what reaches it, with the
// sender, and passes everything on to the application, unless told to take one.
class UpwardLog : public LHandler {
public:
    UpwardLog() : LHandler(gApplication) {}

    LEvent HandleEvent(LEvent event) override
    {
        mNames.push_back(event.mName ? event.mName : "");
        mSenders.push_back(event.mSender);
        for (const std::string& taken : mTake) {
            if (event.Is(taken.c_str())) {
                LEvent::Consume(event);
                return event;
            }
        }
        return LHandler::HandleEvent(event);
    }

    int Count(const char* name) const
    {
        int n = 0;
        for (const std::string& e : mNames)
            n += e == name;
        return n;
    }
    // The events of one name from one sender.
    int Count(const char* name, const LHandler* sender) const
    {
        int n = 0;
        for (size_t i = 0; i < mNames.size(); ++i)
            n += mNames[i] == name && mSenders[i] == sender;
        return n;
    }

    std::vector<std::string> mNames;
    std::vector<LHandler*> mSenders;
    std::vector<std::string> mTake;
};
