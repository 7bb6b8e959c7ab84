#pragma once

// The fixture of the edit-field tests: a shown PaneHostFrame whose events a test may take
// first (mHook), the panes it made (deleted before the frame), and keys typed into the
// window through the window system's entry points. Main thread only.

#include "controls/LEditText.h"

#include "tests/controls/PaneHostFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

inline std::string Str(const LStr& text)
{
    return std::string(text.CStr(), text.Length());
}

class FieldHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFrame.ShowAt({120, 120, 520, 320}));
        mRoute = mFrame.mOnEvent;
        mFrame.mOnEvent = [this](LEvent& e) {
            if (mHook && mHook(e))
                return true;
            return mRoute(e);
        };
    }
    void TearDown() override
    {
        // A test's hook may refer to what is gone with the test body.
        mHook = nullptr;
        mPanes.clear();
        testsupport::ProcessEvents();
    }

    // A pane of the frame at rect, made with (frame, arg, style).
    template <class Pane>
    Pane* Make(const CLRect& rect, u32 arg = 0, u32 style = 0)
    {
        auto* pane = new Pane(&mFrame, arg, style);
        pane->SetRect(rect);
        mPanes.emplace_back(pane);
        return pane;
    }
    // The field loses the focus as when another pane takes it.
    void Unfocus(LEditText* field)
    {
        field->SetState(LPane::kOpUnfocus);
        mFrame.mHolder = nullptr;
        mFrame.mTarget = nullptr;
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(mFrame.Handle(), *c);
        testsupport::ProcessEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(mFrame.Handle(), key, modifiers);
        testsupport::ProcessEvents();
    }

    PaneHostFrame mFrame;
    std::vector<std::unique_ptr<LEditText>> mPanes;
    std::function<bool(LEvent&)> mRoute;
    std::function<bool(LEvent&)> mHook;  // runs first; true consumes
};
