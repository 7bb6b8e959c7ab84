#pragma once

// Writes 32-bit signed integer PCM samples to a WAV file (RIFF, format tag 1, little-endian).
//
// The header is written with zero sizes when the file opens and completed by Close; a file that
// was never closed (the process died) keeps the zero sizes. The data chunk stops short of the
// RIFF format's 4 GiB limit: a write that would pass it fails. Not locked: one thread at a time.

#include <cstdint>
#include <cstdio>
#include <string>

class PlatformWavWriter {
public:
    PlatformWavWriter() = default;
    ~PlatformWavWriter();  // closes
    PlatformWavWriter(const PlatformWavWriter&) = delete;
    PlatformWavWriter& operator=(const PlatformWavWriter&) = delete;

    // Creates or truncates the file and writes the header. False (and nothing open) when the
    // file cannot be made, when already open, or for zero channels or a zero rate.
    bool Open(const char* path, uint32_t sampleRate, uint16_t channels);
    // Appends frames interleaved frames (channels samples each). False, and every later write
    // false, once a write failed or the size limit was reached.
    bool Write(const int32_t* samples, uint32_t frames);
    // Completes the header and closes the file. False when any write, the header or the close
    // failed. Nothing (true) when not open.
    bool Close();

    bool IsOpen() const { return mFile != nullptr; }
    bool Failed() const { return mFailed; }
    uint64_t FramesWritten() const { return mFrames; }
    const char* ErrorText() const { return mError.c_str(); }

    static constexpr uint32_t kHeaderBytes = 44;

    // The 44 header bytes for dataBytes bytes of samples.
    static void MakeHeader(uint8_t out[kHeaderBytes], uint32_t sampleRate, uint16_t channels,
                           uint32_t dataBytes);

private:
    void Fail(const char* what);

    std::FILE* mFile = nullptr;  // owned
    uint32_t mRate = 0;
    uint16_t mChannels = 0;
    uint64_t mFrames = 0;
    bool mFailed = false;
    std::string mError;
};
