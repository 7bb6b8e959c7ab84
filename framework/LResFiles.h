#pragma once

// The open compiled resource files (docs/resources.md), each under a reference number, and the
// current resource file, the one GetResourceHandle reads. Reference number 0 is the
// framework's own file (the system file); the application's file is opened as kAppResFile.
// Opening a file makes it the current file. Main thread only.

#include "framework/LResHandle.h"
#include "framework/LResSource.h"

#include "foundation/LTypes.h"

class LStr;

constexpr i32 kSystemResFile = 0;
constexpr i32 kAppResFile = 1;
constexpr i32 kNoResFile = -1;
constexpr i32 kMaxResFiles = 16; // reference numbers 0 to 15

// The names of the two files the build makes (tools/CMakeLists.txt).
constexpr const char* kFrameworkResFileName = "tavrixset-framework.tvres";
constexpr const char* kAppResFileName = "tavrixset.tvres";

// Results of opening.
constexpr i32 kResFileOk = 0;
constexpr i32 kResFileFailed = 1;  // could not be read, or the reference number is not 0 to 15
constexpr i32 kResFileMissing = 2; // no such file
constexpr i32 kResFileDamaged = 4; // not a resource file, truncated or corrupted

// Opens the file at path under refNum, in place of a file open under it, and makes it current.
// On failure the file open under refNum before stays.
i32 OpenResFile(const char* path, i32 refNum);
// The same for a file's bytes in memory (copied).
i32 OpenResFileBytes(const void* bytes, u32 size, i32 refNum);
// Finds fileName where the program's resource files are looked for (the TAVRIX_RESOURCE_DIR
// folder when set, else beside the executable, else the installed data folder; see
// platform/PlatformResourcePath.h) and opens it. path gets the file opened or, when none was
// found, the first place looked at.
i32 FindAndOpenResFile(const char* fileName, i32 refNum, LStr& path);
// Handles taken from the file stay valid. When it was the current file, no file is current.
void CloseResFile(i32 refNum);
bool IsResFileOpen(i32 refNum);

// kNoResFile when none is.
i32 CurrentResFile();
// Makes refNum the current file (also one that is not open: lookups then find nothing).
void SelectResFile(i32 refNum);

// The resource of that type in the current file only: by name when the identifier has one
// (at most 255 bytes; a longer name finds nothing), else by number. The null handle when not
// found; size (optional) gets the handle's size.
LResHandle GetResourceHandle(u32 type, const LResId& id, u32* size = nullptr);
