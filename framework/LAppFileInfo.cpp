/*
 * Looks up the executable, its folder and the resource file independently, so a failed look-up
 * leaves just its own member at the default. The resource file is only located here, not opened.
 */
#include "framework/LAppFileInfo.h"

#include "foundation/VolumeUrl.h"
#include "framework/LResFiles.h"
#include "platform/PlatformProcessInfo.h"
#include "platform/PlatformResourcePath.h"

#include <string>

LAppFileInfo* gAppFileInfo = nullptr;

LAppFileInfo::LAppFileInfo() : mResFile(kAppResFile)
{
    std::string path;
    if (PlatformExecutablePath(path))
        mAppFile = PosixPathToVolumeUrl(path.c_str());
    const std::string folder = PlatformExecutableDir();
    if (!folder.empty())
        mBundleLocation = PosixPathToVolumeUrl(folder.c_str());
    std::string resPath;
    if (PlatformFindResourceFile(kAppResFileName, resPath))
        mResFileNode = PlatformFileNode(resPath.c_str());
}
