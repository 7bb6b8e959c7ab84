#pragma once

// A byte stream over a file, read and written at the stream's position. Mode kStreamWritable
// opens the file for reading and writing (it must exist), any other mode read-only. A file
// that cannot be opened gives error kStreamErrOpen; the object stays valid and can be
// destroyed. Reading at the end of the file is not an error: it delivers fewer bytes.
//
// Flush makes the file end at the position (it cuts the file, or extends it with zeros).

#include "foundation/LByteStream.h"
#include "foundation/LTypes.h"
#include "platform/PlatformFile.h"

// A file named by its POSIX path, for the constructors that take one.
struct LPosixPath {
    explicit LPosixPath(const char* text) : mText(text) {}
    const char* mText; // not owned
};

class LForkStream : public LByteStream {
public:
    // Flag bits. The file has one fork, its data, so kForkResource cannot be opened; the
    // cache hint is accepted and has no effect.
    static constexpr u32 kForkNoCache = 2;
    static constexpr u32 kForkResource = 4;

    // The file named by a volume URL; a URL that names no file gives kStreamErrOpen.
    LForkStream(const char* volumeUrl, u32 mode, u32 flags);
    LForkStream(LPosixPath path, u32 mode, u32 flags);
    ~LForkStream() override; // closes the file

    void Seek(u64 position) override;
    void Flush() override;
    void Write(const void* bytes, u64 count) override;
    void Read(void* destination, u64& count) override;
    // Moves the position to the end of the file.
    virtual void SeekToEnd();

    bool IsOpen() const { return mOpen != 0; }
    u32 Flags() const { return mFlags; }

private:
    void Open(const char* posixPath);

    PlatformFile mFile;
    u32 mFlags;
    u8 mOpen = 0;
};
