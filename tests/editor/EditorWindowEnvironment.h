#pragma once

// The window environment of the editor's window tests: the framework's and the application's
// compiled resource files in the resource chain (found through TAVRIX_RESOURCE_DIR, which
// tavrix_resources_for_test sets) around the windows of tests/support/WindowTestEnvironment.h,
// with an application object made by the test file (its main loop builds the shipped "APP"
// menus). Register it once per test file, at namespace scope. Main thread only.

#include "framework/LResChain.h"
#include "framework/LResFile.h"
#include "framework/LResFiles.h"
#include "tests/support/WindowTestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class EditorWindowEnvironment : public testsupport::WindowEnvironment {
public:
    explicit EditorWindowEnvironment(std::function<LApplication*()> makeApp)
        : WindowEnvironment(std::move(makeApp))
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
        WindowEnvironment::SetUp();
    }
    void TearDown() override
    {
        WindowEnvironment::TearDown();
        gResChain = nullptr;
        mApp.reset();
        mFramework.reset();
        CloseResFile(kAppResFile);
        CloseResFile(kSystemResFile);
    }

private:
    LResChain mChain;
    std::unique_ptr<LResFile> mApp;
    std::unique_ptr<LResFile> mFramework;
};
