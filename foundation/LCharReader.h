#pragma once

// A byte-at-a-time text reader with one byte of push-back: the input of the scanner functions
// (foundation/TextScan.h) and of ReadUtf8Char. Implementations read memory (LMemReadStream),
// byte streams (LUtf8TextStream) and resource texts. Not shared between threads.

#include "foundation/LTypes.h"

class LCharReader {
public:
    LCharReader() = default;
    LCharReader(const LCharReader&) = delete;
    LCharReader& operator=(const LCharReader&) = delete;
    virtual ~LCharReader() = default;

    // The next byte; false (byte 0) at the end of the input.
    virtual bool ReadChar(u8& byte) = 0;
    // Steps back over the byte read last. Callers unget at most once after a read.
    virtual void Unget() = 0;
    // Reads up to n bytes into buffer; returns the count read.
    virtual u32 Read(void* buffer, u32 n) = 0;
};
