#pragma once

// A file opened by path and accessed by offset (POSIX open, pread, pwrite, ftruncate, fsync).
// Every call reports one of the small result codes below; errno never leaves this file.
// One object is used by one thread at a time; the descriptor is closed on exec and with the
// object.

#include <cstdint>

constexpr int32_t kPlatformFileOk = 0;
constexpr int32_t kPlatformFileOther = 1;   // any other failure (input/output, permission, full)
constexpr int32_t kPlatformFileBadPath = 2; // no such file or folder, or a bad name
constexpr int32_t kPlatformFileExists = 3;  // the file exists already (exclusive create)

class PlatformFile {
public:
    PlatformFile() = default;
    ~PlatformFile(); // closes
    PlatformFile(const PlatformFile&) = delete;
    PlatformFile& operator=(const PlatformFile&) = delete;

    // Each open closes the file held before. Folders are refused (kPlatformFileOther).
    int32_t OpenReadOnly(const char* path);
    int32_t OpenReadWrite(const char* path);
    // Opens read-write, creating the file (permissions masked by the umask) when it is
    // missing; exclusive refuses an existing file with kPlatformFileExists. Never truncates.
    int32_t Create(const char* path, bool exclusive, uint32_t permissions = 0666);

    bool IsOpen() const { return mFd >= 0; }

    // Reads count bytes at offset, fewer only at the end of the file; done gets the number
    // read (also when a failure follows a part of the bytes).
    int32_t PRead(uint64_t offset, void* destination, uint64_t count, uint64_t& done);
    // Writes all count bytes at offset (a file written past its end reads as zeros in the
    // gap); done gets the number written (fewer only on failure, e.g. a full disk).
    int32_t PWrite(uint64_t offset, const void* bytes, uint64_t count, uint64_t& done);
    int32_t Size(uint64_t& size);
    // Sets the length: cuts, or extends with zeros.
    int32_t Truncate(uint64_t size);
    // Waits until the data is on the medium.
    int32_t Sync();
    // Closing a file that is not open is kPlatformFileOk.
    int32_t Close();

private:
    int mFd = -1; // owned
};
