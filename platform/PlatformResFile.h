#pragma once

// A compiled resource file (platform/PlatformResFileFormat.h), read whole into memory and checked before
// anything in it is used: the file is outside input, so every offset and length is checked
// against the file's size, the index must be sorted, and the checksum must match. A file that
// fails any check is refused as damaged. Lookups then map (type, number) or (type, name) to the
// bytes of one resource, which stay valid until the file is closed.
//
// One object is used by one thread at a time.

#include <cstddef>
#include <cstdint>

constexpr int32_t kPlatformResFileOk = 0;
constexpr int32_t kPlatformResFileOther = 1;   // could not be read (input/output, permission)
constexpr int32_t kPlatformResFileMissing = 2; // no such file
constexpr int32_t kPlatformResFileDamaged = 4; // not a resource file of this format, or damaged

struct PlatformResEntry {
    uint32_t mType = 0;
    uint32_t mNumber = 0;
    const char* mName = nullptr; // not NUL-terminated; mNameLength bytes
    uint32_t mNameLength = 0;
    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
};

class PlatformResFile {
public:
    PlatformResFile() = default;
    ~PlatformResFile(); // closes
    PlatformResFile(const PlatformResFile&) = delete;
    PlatformResFile& operator=(const PlatformResFile&) = delete;

    // Each open closes the file held before; on failure nothing is open.
    int32_t Open(const char* path);
    // A copy of size bytes, checked like a file.
    int32_t OpenBytes(const void* bytes, size_t size);
    void Close();
    bool IsOpen() const { return mBytes != nullptr; }

    // Number of resources; entry i in the order of (type, number).
    uint32_t Count() const { return mCount; }
    bool EntryAt(uint32_t i, PlatformResEntry& out) const;

    // The resource of that type and number, or of that type and name (nameLength bytes,
    // compared exactly). False when there is none.
    bool Find(uint32_t type, uint32_t number, PlatformResEntry& out) const;
    bool FindNamed(uint32_t type, const char* name, size_t nameLength,
                   PlatformResEntry& out) const;

private:
    int32_t Adopt(uint8_t* bytes, size_t size); // takes the malloc block, checks it

    uint8_t* mBytes = nullptr; // owned (malloc)
    uint32_t mSize = 0;
    uint32_t mCount = 0;
};
