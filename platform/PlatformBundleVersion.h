#pragma once

// The version of an application bundle. Linux programs have no bundle with an information
// file; the running program is its own bundle: its version is the application version that the
// start-up code gives Qt (QCoreApplication::setApplicationVersion).

#include <string>

// The running program's version when path names its executable or the folder that holds it
// (symbolic links resolved); false (version empty) for any other path, or when no version was
// set. Any thread.
bool PlatformBundleVersion(const char* path, std::string& version);
