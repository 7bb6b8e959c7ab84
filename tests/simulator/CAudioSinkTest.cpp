// The audio sink and the audio output: lane sums become saturated 32-bit samples, and every
// block the output pulls holds what the render source pushed, with silence for the rest.
// The output plays into the platform's null output through a capture wrapper.

#include "simulator/CAudioOut.h"
#include "simulator/CAudioSink.h"

#include "AudioCaptureOutput.h"
#include "tests/support/ForwardingAudioOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr u32 kGuardMs = 10000;
constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kInf = std::numeric_limits<f32>::infinity();

// A null output that pulls three full blocks of 512 and one of 100 as fast as it can.
PlatformNullAudioOptions FastNull(uint64_t frames)
{
    PlatformNullAudioOptions o;
    o.mPacing = kPlatformPaceAsFastAsPossible;
    o.mFrameLimit = frames;
    return o;
}
constexpr u32 kBlock = 512;
constexpr uint64_t kFrames = 3 * kBlock + 100;

}  // namespace

TEST(CAudioSink, LaneSumsBecomeSaturatedSamples)
{
    // Expected: ((l0 + l1) + (l2 + l3)) in f32, times 2147483647 in double, truncated; sums
    // outside -1 .. 1 saturate, NaN gives 0.
    struct Case {
        const char* name;
        f32 lanes[4];
        i32 expected;
    } const cases[] = {
        {"silence", {0, 0, 0, 0}, 0},
        {"four lanes of 0.25 are full scale", {0.25f, 0.25f, 0.25f, 0.25f}, 2147483647},
        // The f32 sum 0.40000000596 times 2147483647 is 858993471.8.
        {"four lanes of 0.1", {0.1f, 0.1f, 0.1f, 0.1f}, 858993471},
        {"negative full scale", {-0.25f, -0.25f, -0.25f, -0.25f}, -2147483647},
        {"half scale down truncates towards zero", {-0.5f, 0, 0, 0}, -1073741823},
        {"a tiny sum is 0", {1e-10f, 0, 0, 0}, 0},
        {"a sum of 2 saturates up", {1, 1, 0, 0}, 2147483647},
        {"a sum of -1.5 saturates down", {-1, -0.5f, 0, 0}, -2147483647 - 1},
        {"just above full scale", {1.0000001f, 0, 0, 0}, 2147483647},
        {"just below negative full scale", {-1.0000001f, 0, 0, 0}, -2147483647 - 1},
        {"a huge sum", {3e38f, 3e38f, 0, 0}, 2147483647},
        {"infinity saturates", {kInf, 0, 0, 0}, 2147483647},
        {"minus infinity saturates", {0, 0, 0, -kInf}, -2147483647 - 1},
        {"NaN in one lane gives 0", {0.5f, kNaN, 0.25f, 0}, 0},
        {"infinities of both signs give NaN, so 0", {kInf, 0, -kInf, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LaneSumToSample(Lanes(c.lanes[0], c.lanes[1], c.lanes[2], c.lanes[3])),
                  c.expected);
    }
}

namespace {

// A render source that pushes a ramp (frame n gives the lane sum (n % 1000) / 1000 in lane 0)
// and pushes, per block, the requested frames times mPushPercent / 100.
struct RampSource {
    u32 mPushPercent = 100;
    u32 mNext = 0;              // frames pushed so far (render thread)
    bool mCountsOk = true;      // the sink's counters agreed with what was pushed
    u32 mLongestRequest = 0;

    static f32 Value(u32 n) { return f32(n % 1000) / 1000.0f; }

    static void Render(void* self, CAudioSink& sink, u32 frames)
    {
        auto* s = static_cast<RampSource*>(self);
        if (sink.FramesRequested() != frames || sink.FramesWritten() != 0)
            s->mCountsOk = false;
        if (frames > s->mLongestRequest)
            s->mLongestRequest = frames;
        const u32 n = u32(u64(frames) * s->mPushPercent / 100);
        for (u32 i = 0; i < n; i++)
            sink.Push(Lanes(Value(s->mNext++), 0, 0, 0));
        const u32 kept = n < frames ? n : frames;
        if (sink.FramesWritten() != kept || sink.FramesPending() != frames - kept)
            s->mCountsOk = false;
    }
};

// The samples a device must get from RampSource for blocks of the given lengths.
std::vector<i32> ExpectedRamp(const std::vector<u32>& blocks, u32 pushPercent)
{
    std::vector<i32> out;
    u32 next = 0;
    for (u32 frames : blocks) {
        const u32 pushed = u32(u64(frames) * pushPercent / 100);
        for (u32 i = 0; i < frames; i++) {
            if (i < pushed)
                out.push_back(LaneSumToSample(Lanes(RampSource::Value(next + i), 0, 0, 0)));
            else
                out.push_back(0);
        }
        next += pushed;
    }
    return out;
}

}  // namespace

TEST(CAudioSink, EveryBlockHoldsWhatWasPushedAndSilenceForTheRest)
{
    struct Case {
        const char* name;
        u32 pushPercent;
    } const cases[] = {
        {"every requested frame", 100},
        {"nothing: the render says silence", 0},
        {"half of each block", 50},
        {"twice the request: the extra frames are dropped", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioCapture capture;
        CaptureFactoryScope factory(&capture, FastNull(kFrames));
        RampSource source;
        source.mPushPercent = c.pushPercent;
        CAudioSink sink;
        ASSERT_TRUE(sink.Open(&source, &RampSource::Render)) << sink.ErrorText();
        ASSERT_NE(sink.Output(), nullptr);
        EXPECT_EQ(sink.Output()->SampleRate(), 44100u);
        EXPECT_EQ(sink.Output()->MaxFrames(), kBlock);
        EXPECT_EQ(sink.Output()->BytesPerFrame(), 4u);
        ASSERT_TRUE(sink.Start());
        const std::vector<i32> got = capture.WaitForSamples(kFrames, kGuardMs);
        sink.Close();
        ASSERT_EQ(got.size(), kFrames) << "the output did not pull all frames";
        EXPECT_TRUE(source.mCountsOk);
        EXPECT_LE(source.mLongestRequest, kBlock);
        const std::vector<u32> blocks = {kBlock, kBlock, kBlock, 100};
        EXPECT_EQ(capture.mBlocks, blocks);
        EXPECT_EQ(got, ExpectedRamp(blocks, c.pushPercent));
    }
}

TEST(CAudioSink, OpensAgainAfterCloseAndFailsCleanlyWithoutAnOutput)
{
    AudioCapture capture;
    CaptureFactoryScope factory(&capture, FastNull(kFrames));
    RampSource source;
    CAudioSink sink;
    EXPECT_FALSE(sink.Start());  // closed
    ASSERT_TRUE(sink.Open(&source, &RampSource::Render));
    ASSERT_TRUE(sink.Open(&source, &RampSource::Render));  // closes the first output
    ASSERT_TRUE(sink.Start());
    EXPECT_EQ(capture.WaitForSamples(kFrames, kGuardMs).size(), kFrames);
    sink.Close();
    EXPECT_FALSE(sink.IsOpen());
    sink.Close();

    factory.mRefuse = true;
    EXPECT_FALSE(sink.Open(&source, &RampSource::Render));
    EXPECT_FALSE(sink.IsOpen());
    EXPECT_STRNE(sink.ErrorText(), "");
}

namespace {

// A null output that says it runs at another rate than the one asked for, as a device may.
class OtherRateOutput final : public ForwardingAudioOutput {
public:
    OtherRateOutput(u32 rate, bool* deleted)
        : ForwardingAudioOutput(new PlatformNullAudioOutput(FastNull(kFrames))),
          mRate(rate),
          mDeleted(deleted)
    {
    }
    ~OtherRateOutput() override { *mDeleted = true; }
    uint32_t SampleRate() const override { return IsOpen() ? mRate : 0; }

    static PlatformAudioOutput* Make(void* context)
    {
        auto* made = static_cast<OtherRateOutput**>(context);
        return *made;
    }

private:
    const u32 mRate;
    bool* mDeleted;  // not owned
};

}  // namespace

TEST(CAudioSink, AnOutputAtAnotherRateIsRefusedWithTheReason)
{
    bool deleted = false;
    OtherRateOutput* output = new OtherRateOutput(48000, &deleted);  // the sink takes it
    PlatformSetAudioOutputFactory(&OtherRateOutput::Make, &output);
    RampSource source;
    CAudioSink sink;
    EXPECT_FALSE(sink.Open(&source, &RampSource::Render));
    PlatformSetAudioOutputFactory(nullptr, nullptr);
    EXPECT_FALSE(sink.IsOpen());
    EXPECT_TRUE(deleted) << "the refused output was kept";
    EXPECT_STREQ(sink.ErrorText(), "The audio device plays at 48000 Hz; the simulator needs 44100 Hz.");
}

namespace {

// A render client that fills its block with a marker through SetOutput and answers mAnswer.
struct MarkerClient {
    bool mAnswer = true;
    u32 mBytesGiven = 0;     // the byte count of the last block
    u32 mBytesReported = 0;  // what SetOutput reported in the render info
    u32 mGiveBytes = 0xFFFFFFFF;  // bytes handed to SetOutput (all by default)
    i32 mBuffer[kBlock];

    static bool Client(void* self, CAudioOut* out, CAudioRenderInfo& info, u32 byteCount)
    {
        auto* c = static_cast<MarkerClient*>(self);
        for (i32& s : c->mBuffer)
            s = 0x12345678;
        c->mBytesGiven = byteCount;
        out->SetOutput(info, c->mBuffer, c->mGiveBytes < byteCount ? c->mGiveBytes : byteCount);
        c->mBytesReported = info.mByteSize;
        return c->mAnswer;
    }
};

}  // namespace

TEST(CAudioOut, AClientAnsweringFalsePlaysSilence)
{
    struct Case {
        const char* name;
        bool answer;
        u32 giveBytes;
        i32 first, last;  // the first and last sample of each block
    } const cases[] = {
        {"true: the block as set", true, 0xFFFFFFFF, 0x12345678, 0x12345678},
        {"false: silence", false, 0xFFFFFFFF, 0, 0},
        {"a short output is followed by silence", true, 8, 0x12345678, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioCapture capture;
        CaptureFactoryScope factory(&capture, FastNull(kBlock));
        MarkerClient client;
        client.mAnswer = c.answer;
        client.mGiveBytes = c.giveBytes;
        CAudioOut out;
        ASSERT_EQ(out.Open("", CAudioSink::kFormat), 0u) << out.ErrorText();
        out.SetClient(&client, &MarkerClient::Client);
        ASSERT_TRUE(out.Start());
        const std::vector<i32> got = capture.WaitForSamples(kBlock, kGuardMs);
        out.Close();
        ASSERT_EQ(got.size(), kBlock);
        EXPECT_EQ(got.front(), c.first);
        EXPECT_EQ(got.back(), c.last);
        // A request of 512 frames of 4 bytes.
        EXPECT_EQ(client.mBytesGiven, 2048u);
        EXPECT_EQ(client.mBytesReported, c.giveBytes < 2048 ? c.giveBytes : 2048u);
    }
}

TEST(CAudioOut, RefusesASecondOpenAndFormatsItCannotPlay)
{
    AudioCapture capture;
    CaptureFactoryScope factory(&capture, FastNull(kBlock));
    struct Case {
        const char* name;
        CAudioStreamFormat format;
    } const refused[] = {
        {"16 bits", {44100, 1, 16, 1, 0}},
        {"unsigned", {44100, 1, 32, 0, 0}},
        {"big-endian", {44100, 1, 32, 1, 1}},
        {"no channels", {44100, 0, 32, 1, 0}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        CAudioOut out;
        EXPECT_EQ(out.Open("", c.format), 1u);
        EXPECT_FALSE(out.IsOpen());
        EXPECT_EQ(out.MaxFrames(), 0u);
        EXPECT_STRNE(out.ErrorText(), "");
    }
    CAudioOut out;
    EXPECT_FALSE(out.Start());
    ASSERT_EQ(out.Open(nullptr, CAudioSink::kFormat), 0u);
    EXPECT_EQ(out.Open("", CAudioSink::kFormat), 1u);
    EXPECT_TRUE(out.IsOpen());  // the first stays open
    out.Close();
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(out.SampleRate(), 0u);
}
