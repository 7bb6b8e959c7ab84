#pragma once

// Where the program's compiled resource files are looked for:
//
//   1. when the environment variable TAVRIX_RESOURCE_DIR is set and not empty: that folder,
//      and only that one (tests point it at the build's files);
//   2. the folder of the running executable;
//   3. the data folder of the prefix the executable is installed in (<bin>/../share/tavrixset);
//   4. the data folder of the prefix the build was configured with (<prefix>/share/tavrixset).
//
// Any thread.

#include <string>

// The path of fileName in the first of the folders above that holds a file of that name; the
// path in the first folder that applies when none does (for a message). False when none does.
bool PlatformFindResourceFile(const char* fileName, std::string& path);

// The folder of the running executable ("" when unknown).
std::string PlatformExecutableDir();
