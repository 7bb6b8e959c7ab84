#pragma once

// The user's standard folders, from the XDG base directory variables with their usual
// defaults, and a private folder for temporary files.
//
// The temporary folder is never a shared folder: it is "TavrixSet" in $XDG_RUNTIME_DIR when
// that is set and safe (a folder owned by the user with no access for anyone else), else
// "TavrixSet-UID" in $TMPDIR (or /tmp). It is made with mode 0700 when missing and used only
// when it is a real folder (not a symbolic link), owned by the effective user, with no access
// for group or others; when someone else's item has taken that name, a fresh folder made by
// mkdtemp beside it is used instead (the same one for the rest of the process).

#include <cstdint>
#include <string>

enum class PlatformUserFolder : uint8_t {
    kHome,       // $HOME, else the password database's entry
    kConfig,     // $XDG_CONFIG_HOME, else ~/.config
    kData,       // $XDG_DATA_HOME, else ~/.local/share
    kCache,      // $XDG_CACHE_HOME, else ~/.cache
    kRuntime,    // $XDG_RUNTIME_DIR when it is safe (see above); no default
    kDocuments,  // XDG_DOCUMENTS_DIR of user-dirs.dirs when that folder exists, else
                 // ~/Documents when it exists, else the home folder
    kTemporary,  // the private temporary folder, made when missing
};

// The folder's absolute path, without a trailing "/". False (and path empty) when it cannot be
// found or, for kRuntime and kTemporary, is not safe. Variables that do not hold an absolute
// path are ignored, as the XDG rules say. Any thread.
bool PlatformGetUserFolder(PlatformUserFolder which, std::string& path);
