#pragma once

// Volume URLs: how the system names every file and folder. "file:///", the escaped volume
// name, then "/" and the escaped segment for each folder and the name on the way; stored in
// documents and preferences and converted to POSIX paths only at the platform boundary.
//
// On Linux the start-up volume "Root" stands for "/" and file systems mounted in
// /run/media/USER, /media/USER, /media or /mnt are volumes named after their mount point
// (platform/PlatformVolumes.h): /home/ann/My Set.txs is file:///Root/home/ann/My%20Set.txs, a
// file at /media/ann/Stick/a.txs is file:///Stick/a.txs. Names are bytes as the file system
// keeps them (":" is an ordinary character).
//
// A conversion that fails gives the empty string, which callers treat as no file. Every
// function may be called from any thread.

#include "foundation/LStr.h"

// The start-up volume's name ("Root").
LStr StartupVolumeName();

// The volume URL of a POSIX path; a relative path is taken from the current folder. "." and
// ".." components and repeated "/" are resolved by the text alone (links are not followed),
// so one path gives one URL. "" for an empty path.
LStr PosixPathToVolumeUrl(const char* path);

// The POSIX path of a volume URL: the volume's mount point, then the decoded segments. A "."
// segment is dropped and ".." removes the segment before it, but never goes above the volume's
// own folder. "" for an unknown or missing volume, and for a segment that no file can be named
// (one holding "/" or a NUL byte once decoded).
LStr VolumeUrlToPosixPath(const char* url);

// File references stand for an existing item: the canonical POSIX path (symbolic links
// resolved). VolumeUrlToFSRef gives "" and false when the item does not exist.
bool VolumeUrlToFSRef(const char* url, LStr& ref);
LStr FSRefToVolumeUrl(const char* ref);

// The volume URL of the process's current folder; "" when it cannot be found.
LStr CurrentDirUrl();

// Whether a volume of that name is there (mounted, its folder a folder); mountPoint gets its
// POSIX path, or "" when not.
bool VolumeExists(const char* name, LStr& mountPoint);

// Makes a volume URL of a path text: a POSIX path or a volume URL path ("/Root/home/ann"), or a
// text that does not start with "/" (a relative path, or a whole volume URL), which is resolved
// against the current folder. The volume is the mounted volume whose folder holds the path,
// else the first segment when it names a volume, else the start-up volume. "." and ".." are
// resolved as in PosixPathToVolumeUrl. With createParents every folder above the last segment
// is made when missing (failures ignored). False for an empty text or when a step fails.
bool MakeDirPath(const char* text, LStr& url, bool createParents);
