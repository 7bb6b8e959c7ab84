#pragma once

// Facts about the running program's files. Any thread.

#include <cstdint>
#include <string>

// The canonical path of the running executable (symbolic links resolved); false (path empty)
// when it cannot be found.
bool PlatformExecutablePath(std::string& path);

// The node number (inode) of the file at path, links followed; -1 when it cannot be found.
int64_t PlatformFileNode(const char* path);
