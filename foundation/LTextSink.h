#pragma once

// Text output interface: functions that produce text for a caller append to one of these.
// The text so far is always NUL-terminated. The error flag records text that could not be
// kept (allocation failure in a builder, truncation in a bounded sink).

#include "foundation/LTypes.h"

class LTextSink {
public:
    LTextSink() = default;
    LTextSink(const LTextSink&) = delete;
    LTextSink& operator=(const LTextSink&) = delete;
    virtual ~LTextSink() = default;

    // The text so far, NUL-terminated.
    virtual const char* CStr() const = 0;
    // Length 0 and error flag cleared; storage kept.
    virtual void Clear() = 0;
    // Like Clear; a builder also frees its heap buffer.
    virtual void Reset() = 0;
    // Appends n bytes (bytes may be null when n is 0) and keeps a NUL behind them.
    virtual void Append(const char* bytes, u32 n) = 0;

    // Appends a NUL-terminated text (null is "").
    void AppendCStr(const char* text);

    bool HasError() const { return mError != 0; }
    // Bytes of text, the NUL not counted.
    u32 Length() const { return mLength; }

protected:
    u8 mError = 0;
    u32 mLength = 0;
};
