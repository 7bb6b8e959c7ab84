#pragma once

// The one interface through which bytes are read and written: memory blocks, growable
// buffers and files all look alike to the chunk reader and writer, the undo ring, the device
// link and the decompressor.
//
// A stream remembers the first error and then ignores every later call (reads deliver 0
// bytes) until it is destroyed, so a writer may run a long sequence of calls and test
// Error() once at the end. Used by one thread at a time.

#include "foundation/LTypes.h"

// Stream modes.
constexpr u32 kStreamReadOnly = 0;
constexpr u32 kStreamWritable = 1; // any other value is read-only

// Stream errors; the first one sticks.
constexpr u32 kStreamErrNone = 0;
constexpr u32 kStreamErrOpen = 1;        // the file could not be opened
constexpr u32 kStreamErrNotWritable = 2; // a write or flush on a read-only stream
constexpr u32 kStreamErrRead = 3;        // the medium failed to read
constexpr u32 kStreamErrWrite = 4;       // the medium failed to write, or is full

class LByteStream {
public:
    explicit LByteStream(u32 mode) : mMode(mode) {}
    LByteStream(const LByteStream&) = delete;
    LByteStream& operator=(const LByteStream&) = delete;
    virtual ~LByteStream() = default;

    // Moves the position; no bound check (reading past the end delivers nothing).
    virtual void Seek(u64 position) = 0;
    // Makes the medium end at the position (memory targets and files alike).
    virtual void Flush() = 0;
    virtual void Write(const void* bytes, u64 count) = 0;
    // Reads up to count bytes at the position; count becomes the number delivered (0 at the
    // end or after an error) and the position advances by it.
    virtual void Read(void* destination, u64& count) = 0;

    u64 Position() const { return mPosition; }
    u32 Mode() const { return mMode; }
    bool IsWritable() const { return mMode == kStreamWritable; }
    u32 Error() const { return mError; }
    bool HasError() const { return mError != kStreamErrNone; }

    // Records code unless an error is recorded already.
    void SetError(u32 code)
    {
        if (mError == kStreamErrNone)
            mError = code;
    }

protected:
    // The checks every write makes before touching the medium: false after an error, on a
    // read-only stream (recording kStreamErrNotWritable), for nothing to write, and for a
    // count that would carry the position past the largest u64 (recording kStreamErrWrite).
    bool MayWrite(u64 count)
    {
        if (HasError())
            return false;
        if (!IsWritable()) {
            SetError(kStreamErrNotWritable);
            return false;
        }
        if (count == 0)
            return false;
        if (count > ~u64(0) - mPosition) {
            SetError(kStreamErrWrite);
            return false;
        }
        return true;
    }

    u64 mPosition = 0;
    u32 mMode;
    u32 mError = kStreamErrNone;
};
