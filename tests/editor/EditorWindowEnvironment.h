#pragma once

// The window environment of the editor's window tests: the framework's and the application's
// compiled resource files in the resource chain (found through TAVRIX_RESOURCE_DIR, which
// tavrix_resources_for_test sets), the mouse and keyboard state, the window manager and an
// application object made by the test file (its main loop builds the shipped "APP" menus).
// Register it once per test file, at namespace scope. Main thread only.

#include "framework/LApplication.h"
#include "framework/LKeyboard.h"
#include "framework/LMouse.h"
#include "framework/LResChain.h"
#include "framework/LResFile.h"
#include "framework/LResFiles.h"
#include "framework/LWindowMgr.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class EditorWindowEnvironment : public testing::Environment {
public:
    explicit EditorWindowEnvironment(std::function<LApplication*()> makeApp)
        : mMakeApp(std::move(makeApp))
    {
    }

    void SetUp() override
    {
        LStr path;
        ASSERT_EQ(FindAndOpenResFile(kFrameworkResFileName, kSystemResFile, path), kResFileOk)
            << path.CStr();
        ASSERT_EQ(FindAndOpenResFile(kAppResFileName, kAppResFile, path), kResFileOk)
            << path.CStr();
        mApp = std::make_unique<LResFile>(kAppResFile);
        mFramework = std::make_unique<LResFile>(kSystemResFile);
        mChain.AddSource(mApp.get());
        mChain.AddSource(mFramework.get());
        gResChain = &mChain;
        gMouse = new LMouse;
        gKeyboard = new LKeyboard;
        new LWindowMgr;
        gApplication = mMakeApp();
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
        gResChain = nullptr;
        mApp.reset();
        mFramework.reset();
        CloseResFile(kAppResFile);
        CloseResFile(kSystemResFile);
    }

private:
    std::function<LApplication*()> mMakeApp;
    LResChain mChain;
    std::unique_ptr<LResFile> mApp;
    std::unique_ptr<LResFile> mFramework;
};
