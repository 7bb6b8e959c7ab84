/*
 * Checks that the WAV writer's files are right to the byte and that its failures reach the caller.
 * A file goes through Open, any number of Write calls that append frames, and Close or the
 * destructor, which completes the header. The size fields are therefore read back only after the
 * writer has finished. Samples are 32-bit integers, and counts are given in frames, each holding
 * one sample per channel.
 */
#include "platform/PlatformWavWriter.h"

#include "WavTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using wavtest::ReadFile;
using wavtest::TempPath;
using wavtest::U16;
using wavtest::U32;

}  // namespace

TEST(PlatformWavWriter, MonoFileIsByteExact)
{
    // The canonical 44-byte RIFF/WAVE header (format tag 1, integer PCM), then the samples
    // little-endian: 3 frames of 44100 Hz mono at 32 bits.
    const uint8_t expected[] = {
        'R', 'I', 'F', 'F', 48, 0, 0, 0,  // 36 + 12 data bytes
        'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
        16, 0, 0, 0,                      // format chunk size
        1, 0, 1, 0,                       // PCM, 1 channel
        0x44, 0xAC, 0, 0,                 // 44100
        0x10, 0xB1, 0x02, 0,              // 176400 bytes per second
        4, 0, 32, 0,                      // block align 4, 32 bits
        'd', 'a', 't', 'a', 12, 0, 0, 0,
        0x04, 0x03, 0x02, 0x01,           // 0x01020304
        0xFE, 0xFF, 0xFF, 0xFF,           // -2
        0xFF, 0xFF, 0xFF, 0x7F,           // INT32_MAX
    };
    const std::string path = TempPath("wav-mono");
    PlatformWavWriter wav;
    ASSERT_TRUE(wav.Open(path.c_str(), 44100, 1));
    const int32_t samples[] = {0x01020304, -2, 0x7FFFFFFF};
    EXPECT_TRUE(wav.Write(samples, 2));
    // The second call continues where the first stopped, and the call with 0 frames succeeds and
    // adds nothing, so the total is 3.
    EXPECT_TRUE(wav.Write(samples + 2, 1));
    EXPECT_TRUE(wav.Write(samples, 0));
    EXPECT_EQ(wav.FramesWritten(), 3u);
    EXPECT_TRUE(wav.Close());
    const std::vector<uint8_t> file = ReadFile(path);
    // Removed before the comparison, so a mismatch leaves no file behind.
    std::remove(path.c_str());
    EXPECT_EQ(file, std::vector<uint8_t>(expected, expected + sizeof expected));
}

TEST(PlatformWavWriter, HeaderSizesFollowChannelsRateAndFrames)
{
    struct Case {
        uint32_t rate;
        uint16_t channels;
        uint32_t frames;
    } cases[] = {
        {44100, 1, 0}, {48000, 2, 1}, {22050, 6, 1000}, {8000, 1, 70000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        const std::string path = TempPath("wav-sizes");
        {
            PlatformWavWriter wav;
            ASSERT_TRUE(wav.Open(path.c_str(), c.rate, c.channels));
            // With 0 frames the vector is empty and data() may be null; Write still has to
            // succeed.
            std::vector<int32_t> samples(size_t(c.frames) * c.channels, 7);
            ASSERT_TRUE(wav.Write(samples.data(), c.frames));
        }  // the destructor completes the header
        const std::vector<uint8_t> file = ReadFile(path);
        std::remove(path.c_str());
        // For 6 channels and 1000 frames: 1000 * 6 * 4 = 24000 data bytes, a file of 24044 and a
        // RIFF size of 24036, which leaves out the first 8 bytes.
        const uint32_t data = c.frames * c.channels * 4;
        // Fatal on a mismatch, because U16 and U32 index the bytes without a bounds check.
        ASSERT_EQ(file.size(), 44u + data);
        EXPECT_EQ(U32(file, 4), 36 + data);
        EXPECT_EQ(U16(file, 20), 1);
        EXPECT_EQ(U16(file, 22), c.channels);
        EXPECT_EQ(U32(file, 24), c.rate);
        EXPECT_EQ(U32(file, 28), c.rate * c.channels * 4);
        EXPECT_EQ(U16(file, 32), c.channels * 4);
        EXPECT_EQ(U16(file, 34), 32);
        EXPECT_EQ(U32(file, 40), data);
    }
}

TEST(PlatformWavWriter, RefusesBadArgumentsAndWritesWhenClosed)
{
    const int32_t sample = 1;
    PlatformWavWriter wav;
    EXPECT_FALSE(wav.Write(&sample, 1));
    // Closing a writer that was never opened counts as success.
    EXPECT_TRUE(wav.Close());
    EXPECT_FALSE(wav.Open("/nonexistent-folder/x.wav", 44100, 1));
    EXPECT_STRNE(wav.ErrorText(), "");
    EXPECT_FALSE(wav.IsOpen());
    const std::string path = TempPath("wav-args");
    EXPECT_FALSE(wav.Open(path.c_str(), 0, 1));
    EXPECT_FALSE(wav.Open(path.c_str(), 44100, 0));
    EXPECT_FALSE(wav.Open(nullptr, 44100, 1));
    // The refused calls above leave the writer usable: the same object now opens.
    ASSERT_TRUE(wav.Open(path.c_str(), 44100, 1));
    EXPECT_FALSE(wav.Open(path.c_str(), 44100, 1));  // already open
    // The refused second Open did not disturb the first file, which still closes without error.
    EXPECT_TRUE(wav.Close());
    EXPECT_FALSE(wav.Write(&sample, 1));
    std::remove(path.c_str());
}

TEST(PlatformWavWriter, FailedWriteIsReportedByClose)
{
    // /dev/full accepts the open and refuses every write with ENOSPC once data is flushed.
    std::FILE* probe = std::fopen("/dev/full", "wb");
    if (!probe)
        GTEST_SKIP() << "/dev/full is not available";
    std::fclose(probe);
    PlatformWavWriter wav;
    if (!wav.Open("/dev/full", 44100, 1))
        GTEST_SKIP() << "/dev/full refused the header at once";
    std::vector<int32_t> samples(100000, 1);
    // The result is ignored because the error may show here or only when buffered data is flushed.
    // Close has to report it in both cases, and Failed and ErrorText keep it afterwards.
    wav.Write(samples.data(), uint32_t(samples.size()));
    EXPECT_FALSE(wav.Close());
    EXPECT_TRUE(wav.Failed());
    EXPECT_STRNE(wav.ErrorText(), "");
}
