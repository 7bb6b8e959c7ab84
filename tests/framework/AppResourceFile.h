#pragma once

// The application's compiled resource file (found through TAVRIX_RESOURCE_DIR, which
// tavrix_resources_for_test sets), open as kAppResFile for the life of the object, for the
// tests of what the application ships.

#include "framework/LResFile.h"
#include "framework/LResFiles.h"

#include <gtest/gtest.h>

class AppResourceFile {
public:
    AppResourceFile()
    {
        LStr path;
        const i32 result = FindAndOpenResFile(kAppResFileName, kAppResFile, path);
        EXPECT_EQ(result, kResFileOk) << path.CStr();
        if (result == kResFileOk)
            mSource = new LResFile(kAppResFile);
    }
    ~AppResourceFile()
    {
        delete mSource;
        CloseResFile(kAppResFile);
    }
    AppResourceFile(const AppResourceFile&) = delete;
    AppResourceFile& operator=(const AppResourceFile&) = delete;

    bool IsOpen() const { return mSource != nullptr; }
    // Null when the file could not be opened.
    LResFile* Source() const { return mSource; }

private:
    LResFile* mSource = nullptr;
};
