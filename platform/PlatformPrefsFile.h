#pragma once

// The file that keeps an application's preferences: one JSON file per application in the XDG
// config folder, $XDG_CONFIG_HOME/<name>/prefs.json (~/.config when the variable is unset).
//
// The file holds one dictionary tree. In JSON:
//   dictionary  an object; a key that starts with "$" is written with one more "$" in front
//               ("$x" is stored as "$$x"), so keys of one "$" are free for the encoding;
//   text        a string (UTF-8);
//   bytes       an object with the single member "$bytes", whose value is the bytes in base64
//               (RFC 4648, standard alphabet, with padding): {"$bytes": "AAEC/w=="}.
// Nothing else is a tree: a file with numbers, arrays, true/false/null, a top that is not an
// object, a key of one "$" other than a lone "$bytes", or bad base64 is damaged.
//
// A damaged or unreadable file is never used and never overwritten: reading renames it to
// prefs.json.damaged-<UTC time> (with -2, -3 ... when that name is taken), says so once on
// standard error and gives an empty tree. Writing goes to a temporary file in the same folder
// that replaces the old one by rename only when every byte is written and on the medium, so a
// failed or interrupted write leaves the old file as it was.
//
// Every function may be called from any thread; two writers of one file are not coordinated.

#include <cstdint>
#include <string>
#include <vector>

struct PlatformPrefEntry;

// One value of the tree.
struct PlatformPrefValue {
    enum class Kind : uint8_t { kText, kData, kDict };

    Kind mKind = Kind::kDict;
    std::string mBytes;                      // kText: UTF-8 text; kData: the bytes
    std::vector<PlatformPrefEntry> mEntries; // kDict: its entries, keys unique

    bool operator==(const PlatformPrefValue& other) const;
};

struct PlatformPrefEntry {
    std::string mKey; // UTF-8
    PlatformPrefValue mValue;

    bool operator==(const PlatformPrefEntry& other) const = default;
};

// The preference file of the application called name: "" is this application ("TavrixSet").
// False (and path empty) when the config folder cannot be found or the name is not one plain
// folder name ("/" inside, ".", ".." or a NUL byte).
bool PlatformPrefsFilePath(const char* name, std::string& path);

enum class PlatformPrefsRead : uint8_t {
    kOk,       // the file's tree
    kMissing,  // there is no file (or no folder on the way): an empty tree
    kSetAside, // the file was damaged or unreadable and has been renamed aside: an empty tree
    kStuck,    // the file was damaged or unreadable and could not be renamed aside: an empty
               // tree, and the file must not be written over
};

// Reads the tree of the file at path (tree becomes a dictionary).
PlatformPrefsRead PlatformReadPrefsFile(const char* path, PlatformPrefValue& tree);

// Writes the tree (a dictionary) to the file at path atomically, making the missing folders on
// the way with mode 0700. False when the tree cannot be encoded or any step fails; the old file
// is then unchanged.
bool PlatformWritePrefsFile(const char* path, const PlatformPrefValue& tree);

// The JSON form of a dictionary tree (indented, keys in order, a line feed at the end). False
// for a tree that is not a dictionary or holds a key or text that is not well-formed UTF-8.
bool PlatformPrefsToJson(const PlatformPrefValue& tree, std::string& json);
// The tree of a JSON form; false (and tree an empty dictionary) when it is damaged. error gets
// a short English reason then, for the report.
bool PlatformPrefsFromJson(const char* bytes, uint64_t length, PlatformPrefValue& tree,
                           std::string& error);
