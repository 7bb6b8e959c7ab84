#pragma once

// The files named by a text/uri-list (RFC 2483), as file managers offer them when files are
// dragged: one URI a line (CR LF, a bare LF also ends one), blank lines and lines starting
// with "#" skipped.
//
// Only local file URIs name files (RFC 8089): the scheme "file" (any case), then either no
// authority ("file:/a/b") or "//" with an empty host or "localhost" (any case), then an
// absolute path. Every other URI, a file URI of another host among them, names none. The
// path ends at a "?" or "#" (RFC 3986); its segments are percent-decoded, and a segment that
// decodes to a "/" or a NUL names no file (no file name holds them). Pure text work, any
// thread.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

// The POSIX path of one file URI; false (path empty) when it names no local file.
bool FileUriToPosixPath(const char* uri, u32 length, LStr& path);

// How many lines of the list name local files.
u32 CountUriListFiles(const char* bytes, u32 size);
// The POSIX path of the index-th local file of the list (other lines not counted); false
// (path empty) past the last.
bool UriListFileAt(const char* bytes, u32 size, u32 index, LStr& path);
