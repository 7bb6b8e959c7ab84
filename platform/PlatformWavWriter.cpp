/*
 * Streams samples to a file behind a header that is written twice: Open puts down one with zero
 * sizes, Write appends and counts frames, and Close goes back to fill in the sizes from that
 * count. A failed write sets a flag that blocks further writes until the next successful start of
 * Open, and the first message is kept. The destructor closes too but drops the result, so a caller
 * who needs to know calls Close.
 */
#include "platform/PlatformWavWriter.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace {

// The RIFF size field counts everything after itself: 36 header bytes plus the data.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v)
{
    // Shifting gives the file's byte order on any machine: 0x01020304 is stored as 04 03 02 01.
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

}  // namespace

PlatformWavWriter::~PlatformWavWriter()
{
    Close();
}

void PlatformWavWriter::MakeHeader(uint8_t out[kHeaderBytes], uint32_t sampleRate,
                                   uint16_t channels, uint32_t dataBytes)
{
    const uint16_t blockAlign = uint16_t(channels * 4u);
    std::memcpy(out + 0, "RIFF", 4);
    // The 36 is the 44 header bytes less the 8 of the "RIFF" tag and this field; 800 data bytes
    // give 836.
    PutU32(out + 4, 36 + dataBytes);
    std::memcpy(out + 8, "WAVE", 4);
    std::memcpy(out + 12, "fmt ", 4);
    PutU32(out + 16, 16);  // size of the format chunk
    PutU16(out + 20, 1);   // integer PCM
    PutU16(out + 22, channels);
    PutU32(out + 24, sampleRate);
    // At 48000 Hz in stereo a frame is 8 bytes, which gives 384000.
    PutU32(out + 28, sampleRate * uint32_t(blockAlign));  // bytes per second
    PutU16(out + 32, blockAlign);
    PutU16(out + 34, 32);  // bits per sample
    std::memcpy(out + 36, "data", 4);
    PutU32(out + 40, dataBytes);
}

bool PlatformWavWriter::Open(const char* path, uint32_t sampleRate, uint16_t channels)
{
    // When a file is already open it stays open and writable; only the error text changes.
    if (mFile || !path || !*path || sampleRate == 0 || channels == 0) {
        mError = mFile ? "already open" : "bad path or format";
        return false;
    }
    // Clears what an earlier file left, so one object can write several files in turn.
    mFailed = false;
    mError.clear();
    mFrames = 0;
    mFile = std::fopen(path, "wb");
    if (!mFile) {
        mError = std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    mRate = sampleRate;
    mChannels = channels;
    uint8_t header[kHeaderBytes];
    MakeHeader(header, sampleRate, channels, 0);
    if (std::fwrite(header, 1, sizeof header, mFile) != sizeof header) {
        // Comes before fclose, which could change the errno that Fail reads.
        Fail("writing the header");
        std::fclose(mFile);
        mFile = nullptr;
        return false;
    }
    return true;
}

bool PlatformWavWriter::Write(const int32_t* samples, uint32_t frames)
{
    if (!mFile || mFailed)
        return false;
    if (frames == 0)
        return true;
    const uint64_t frameBytes = uint64_t(mChannels) * 4;
    // Reckoned in 64 bits, so the product can pass the limit without wrapping first. In stereo at
    // most 536870907 frames fit. A block that would go over is refused whole.
    if ((mFrames + frames) * frameBytes > kMaxDataBytes) {
        mFailed = true;
        mError = "the WAV file reached its size limit";
        return false;
    }
    const size_t count = size_t(frames) * mChannels;
    // Here the samples already lie in memory as the file wants them and go out in one call.
    if constexpr (std::endian::native == std::endian::little) {
        if (std::fwrite(samples, sizeof(int32_t), count, mFile) != count) {
            Fail("writing samples");
            return false;
        }
    } else {
        uint8_t buf[1024];
        size_t done = 0;
        while (done < count) {
            // At most 256 samples are converted in a round; a round may end in the middle of a
            // frame.
            const size_t n = std::min(count - done, sizeof buf / 4);
            for (size_t i = 0; i < n; i++)
                PutU32(buf + 4 * i, uint32_t(samples[done + i]));
            if (std::fwrite(buf, 4, n, mFile) != n) {
                Fail("writing samples");
                return false;
            }
            done += n;
        }
    }
    // Counted only once the whole block is out, so the header never covers a block that failed.
    mFrames += frames;
    return true;
}

bool PlatformWavWriter::Close()
{
    if (!mFile)
        return true;
    uint8_t header[kHeaderBytes];
    // The cast loses nothing, since Write keeps the data below the 32-bit limit.
    MakeHeader(header, mRate, mChannels, uint32_t(mFrames * mChannels * 4));
    // Done even after a failed write, so that the frames counted before it are described by the
    // header.
    if (std::fseek(mFile, 0, SEEK_SET) != 0 ||
        std::fwrite(header, 1, sizeof header, mFile) != sizeof header)
        Fail("completing the header");
    if (std::fflush(mFile) != 0)
        Fail("flushing the file");
    // Buffered data may reach the disk only now, so its errors show up here. The stream is gone
    // even when fclose fails, hence mFile is cleared in both cases.
    if (std::fclose(mFile) != 0)
        Fail("closing the file");
    mFile = nullptr;
    return !mFailed;
}

void PlatformWavWriter::Fail(const char* what)
{
    // Saved first, as building the message can change errno. Later failures keep the first
    // message, which is nearest to the cause.
    const int err = errno;
    if (!mFailed) {
        mError = std::string(what) + ": " + (err ? std::strerror(err) : "write error");
    }
    mFailed = true;
}
