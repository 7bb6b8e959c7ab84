#pragma once

// The manifest of one resources/ folder: every line "TYPE NUMBER NAME FILE" names one
// resource and its source file (relative to the manifest's folder); "#" lines are comments.
// Reading it reads and checks every source too (docs/resources.md). Standard library only.

#include "tools/ResFileWriter.h"

#include <string>
#include <vector>

// The resources of the manifest at path, in manifest order. inputs gets every file read (the
// manifest first), also on failure, so that a build re-runs when any of them changes. On
// failure error holds "file:line: message".
bool ReadManifest(const std::string& path, std::vector<ResItem>& items,
                  std::vector<std::string>& inputs, std::string& error);

// Several manifests compiled into one file, in order: the same as ReadManifest for each, and
// a type's numbers and names must also be unique across them.
bool ReadManifests(const std::vector<std::string>& paths, std::vector<ResItem>& items,
                   std::vector<std::string>& inputs, std::string& error);

// The same for a manifest already in memory; sources are looked up relative to folder.
bool ReadManifestText(const std::string& path, const std::vector<uint8_t>& text,
                      const std::string& folder, std::vector<ResItem>& items,
                      std::vector<std::string>& inputs, std::string& error);

// The bytes of a file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
