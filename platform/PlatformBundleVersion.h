#pragma once

// The version and name of an application bundle. Linux programs have no bundle with an
// information file; the running program is its own bundle: its version and name are the ones
// that the start-up code gives Qt (QCoreApplication::setApplicationVersion and
// setApplicationName).

#include <string>

// The running program's version when path names its executable or the folder that holds it
// (symbolic links resolved); false (version empty) for any other path, or when no version was
// set. Any thread.
bool PlatformBundleVersion(const char* path, std::string& version);

// The running program's name as shown to the user (Qt's application display name); false
// (name empty) when none was set. Main thread.
bool PlatformBundleDisplayName(std::string& name);
