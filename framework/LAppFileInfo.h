#pragma once

// What start-up knows about the running application's own files: the executable, the resource
// file it reads, and its bundle. A Linux program has no bundle and no creator code: the folder
// of the executable stands for the bundle (platform/PlatformBundleVersion.h answers the
// program's version for it), and the creator is "????". Failed look-ups leave the defaults.
// Made once at start-up (gAppFileInfo). Main thread only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LAppFileInfo {
public:
    static constexpr u32 kUnknownCreator = FourCC("????");

    LAppFileInfo();

    // The executable's volume URL; "" when unknown.
    const LStr& AppFile() const { return mAppFile; }
    // The reference number of the application's resource file (framework/LResFiles.h).
    i32 ResFile() const { return mResFile; }
    // The node number of the file behind it; -1 when unknown (not found yet).
    i64 ResFileNode() const { return mResFileNode; }
    u32 Creator() const { return mCreator; }
    // The volume URL of the executable's folder; "" when unknown.
    const LStr& BundleLocation() const { return mBundleLocation; }

private:
    LStr mAppFile;
    i32 mResFile;
    i64 mResFileNode = -1;
    u32 mCreator = kUnknownCreator;
    LStr mBundleLocation;
};

// The application's file information while it exists (start-up makes it), else null.
extern LAppFileInfo* gAppFileInfo;
