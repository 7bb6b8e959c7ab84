#pragma once

// Readers of the resource source files: each turns the bytes of one source into the bytes of
// one compiled resource, or refuses it with a message of the form "file:line: what is wrong"
// (docs/resources.md describes every source form). Standard library only.

#include <cstdint>
#include <string>
#include <vector>

using ResBytes = std::vector<uint8_t>;

// A string list: one string per line, "#" comment lines, blank lines skipped, backslash
// escapes. Gives the compiled list: a big-endian u16 count, then the NUL-terminated strings.
bool ReadStrListSource(const std::string& path, const ResBytes& source, ResBytes& out,
                       std::string& error);

// A layout: three scripts, each introduced by a line "@@" or "@@ label". Gives a string list
// of the three scripts, every line of a script ending in LF.
bool ReadLayoutSource(const std::string& path, const ResBytes& source, ResBytes& out,
                      std::string& error);

// A text template: UTF-8 without NUL bytes (a leading byte order mark is allowed); copied.
bool ReadTextSource(const std::string& path, const ResBytes& source, ResBytes& out,
                    std::string& error);

// A PNG image: must start with the PNG signature; copied.
bool ReadPngSource(const std::string& path, const ResBytes& source, ResBytes& out,
                   std::string& error);

// Raw data: copied as it is.
bool ReadRawSource(const std::string& path, const ResBytes& source, ResBytes& out,
                   std::string& error);

// The length of the valid UTF-8 prefix of [bytes, bytes + size): size when all of it is
// UTF-8 (shortest forms only, no surrogates, nothing above U+10FFFF).
size_t ValidUtf8Prefix(const uint8_t* bytes, size_t size);

// "path:line: message" (just "path: message" for line 0).
std::string SourceMessage(const std::string& path, size_t line, const std::string& message);
