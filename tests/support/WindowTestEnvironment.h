#pragma once

// What the tests of windows need around them: the mouse and keyboard state, the window
// manager and an application object (whose main loop is gMainLoop) for every test of one
// executable, and time-boxed waits on Qt's event loop. Register the environment once per test
// file, at namespace scope:
//
//   auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);
//
// It needs the application object with windows of the shared test main (tavrix_test
// QT_GUI_APP). Main thread only.

#include "framework/LApplication.h"
#include "framework/LKeyboard.h"
#include "framework/LMouse.h"
#include "framework/LWindowMgr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

class WindowEnvironment : public testing::Environment {
public:
    // makeApp makes the application object (a plain LApplication when empty).
    explicit WindowEnvironment(std::function<LApplication*()> makeApp = {})
        : mMakeApp(std::move(makeApp))
    {
    }

    void SetUp() override
    {
        gMouse = new LMouse;
        gKeyboard = new LKeyboard;
        new LWindowMgr;
        gApplication = mMakeApp ? mMakeApp() : new LApplication;
    }
    void TearDown() override
    {
        delete gApplication;
        gApplication = nullptr;
        delete gWindowMgr;
        delete gKeyboard;
        gKeyboard = nullptr;
        delete gMouse;
        gMouse = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::function<LApplication*()> mMakeApp;
};

// A guard against a hang, not a measurement.
constexpr int kWindowTimeBoxMs = 10000;

// Handles the events that are ready, deferred deletions included.
inline void ProcessEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Handles events until done() holds; false when the time box ended first.
inline bool ProcessUntil(const std::function<bool()>& done, int timeBoxMs = kWindowTimeBoxMs)
{
    QElapsedTimer box;
    box.start();
    while (!done()) {
        if (box.elapsed() > timeBoxMs)
            return false;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Handles events for at least ms (a wait, never a measurement).
inline void ProcessFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace testsupport
