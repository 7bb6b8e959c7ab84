// The engine at full load in a real sound system: the 150-part set at 8 voices plays for 20 s,
// with a chord every half second, into a JACK server of its own (dummy driver, 512-frame
// periods at 44100 Hz). A JACK client of the test listens to the engine's output port.
//
// The test prints how often the server found the engine's client late (xruns): that figure is
// the benchmark's to hold (bench/SimEngineBench), not the test's, since a loaded test machine
// makes it vary. The test fails only on a broken stream: the output silent for a second while
// keys sound, a sample that is not finite, the stream stopping, or the client's port gone or
// disconnected.
//
// Built into MidiAudioJackTest (whose main makes the application object the engine needs) and
// run as a test of its own.

#include "document/PartTypes.h"
#include "simulator/CAudioSink.h"
#include "simulator/CSimEngine.h"

#include "AudioCaptureOutput.h"
#include "tests/platform/JackTestServer.h"
#include "tests/support/SimSets.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using testset::BuildChainSet;
using testset::SimChordPattern;
using testset::SimNoteEvent;
using testset::TestSet;

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SOAK_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SOAK_UNDER_SANITIZER 1
#endif
#ifndef SOAK_UNDER_SANITIZER
#define SOAK_UNDER_SANITIZER 0
#endif

namespace {

constexpr u32 kPeriod = 512;
constexpr u32 kSeconds = 20;
constexpr u32 kRate = 44100;

// A client of the test's own: counts the server's xruns and watches what reaches its input
// port, second by second. The counters are written on JACK's thread.
class Listener {
public:
    static constexpr u32 kMaxSeconds = 64;

    bool Open(std::string& error)
    {
        mClient = jack_client_open("TavrixSoakListener", JackNoStartServer, nullptr);
        if (!mClient) {
            error = "the listening client could not be opened";
            return false;
        }
        mPort = jack_port_register(mClient, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (!mPort || jack_set_process_callback(mClient, &Process, this) != 0 ||
            jack_set_xrun_callback(mClient, &XRun, this) != 0 || jack_activate(mClient) != 0) {
            error = "the listening client could not be set up";
            return false;
        }
        return true;
    }
    ~Listener()
    {
        if (mClient) {
            jack_deactivate(mClient);
            jack_client_close(mClient);
        }
    }

    jack_client_t* Client() const { return mClient; }
    const char* PortName() const { return jack_port_name(mPort); }
    // The output port of the client named client, or "" when it has none.
    std::string OutputOf(const char* client) const
    {
        const std::string pattern = std::string("^") + client + ":";
        const char** ports =
            jack_get_ports(mClient, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
        std::string name = ports && ports[0] ? ports[0] : "";
        jack_free(ports);
        return name;
    }
    // From now on, samples count towards the second second.
    void MarkSecond(u32 second) { mSecond.store(second < kMaxSeconds ? second : kMaxSeconds - 1); }

    std::atomic<u32> mXRuns{0};
    std::atomic<u64> mFrames{0};
    std::atomic<u64> mNonFinite{0};
    std::atomic<u64> mLoud[kMaxSeconds] = {};  // samples that are not 0, by second

private:
    static int Process(jack_nframes_t frames, void* self)
    {
        auto* l = static_cast<Listener*>(self);
        const auto* in = static_cast<const float*>(jack_port_get_buffer(l->mPort, frames));
        u64 loud = 0, nonFinite = 0;
        for (jack_nframes_t i = 0; i < frames; i++) {
            nonFinite += !std::isfinite(in[i]);
            loud += in[i] != 0.0f;
        }
        l->mFrames += frames;
        l->mNonFinite += nonFinite;
        l->mLoud[l->mSecond.load()] += loud;
        return 0;
    }
    static int XRun(void* self)
    {
        static_cast<Listener*>(self)->mXRuns++;
        return 0;
    }

    jack_client_t* mClient = nullptr;
    jack_port_t* mPort = nullptr;
    std::atomic<u32> mSecond{0};
};

// The server's own lines that blame client name for an xrun.
u32 XRunsBlamedOn(const std::string& log, const std::string& name)
{
    u32 n = 0;
    size_t at = 0;
    const std::string mark = "client = " + name;
    while ((at = log.find(mark, at)) != std::string::npos) {
        n++;
        at += mark.size();
    }
    return n;
}

class JackSoak : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sServer = std::make_unique<JackTestServer>("tavrix-soak", kPeriod);
        sSkip = sServer->Start();
    }
    static void TearDownTestSuite() { sServer.reset(); }
    void SetUp() override
    {
#if SOAK_UNDER_SANITIZER
        GTEST_SKIP() << "a sanitizer build does not render in real time";
#endif
        if (!sSkip.empty())
            GTEST_SKIP() << sSkip;
    }

    static inline std::unique_ptr<JackTestServer> sServer;
    static inline std::string sSkip;
};

}  // namespace

TEST_F(JackSoak, TheLargeSetAtEightVoicesPlaysTwentySecondsWithoutBreaking)
{
    Listener listener;
    std::string error;
    ASSERT_TRUE(listener.Open(error)) << error;

    AudioCapture capture;
    CaptureFactoryScope factory(&capture, kPlatformAudioJack);
    TestSet set;
    BuildChainSet(set, 150, 2);
    CSimEngine engine;
    engine.Rebuild(set.Set());
    ASSERT_EQ(engine.GraphCount(), 2u);
    ASSERT_TRUE(engine.Start()) << engine.SinkErrorText();
    ASSERT_EQ(engine.Sink().Output()->MaxFrames(), kPeriod);
    const std::string output = listener.OutputOf("TavrixSet");
    ASSERT_NE(output, "") << "the engine's client has no output port";
    ASSERT_EQ(jack_connect(listener.Client(), output.c_str(), listener.PortName()), 0);

    const std::vector<SimNoteEvent> events = SimChordPattern(8, kSeconds);
    const u32 xrunsBefore = listener.mXRuns.load();
    const auto start = std::chrono::steady_clock::now();
    size_t next = 0;
    std::vector<u64> renderedBy;  // frames the engine had rendered at the end of each second
    for (u32 second = 0; second < kSeconds;) {
        const double t =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        while (next < events.size() && double(events[next].mFrame) <= t * kRate) {
            const SimNoteEvent& e = events[next++];
            if (e.mVelocity)
                engine.NoteOn(e.mKey, e.mVelocity);
            else
                engine.NoteOff(e.mKey);
        }
        if (t >= second + 1) {
            renderedBy.push_back(capture.Frames());
            listener.MarkSecond(++second);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const u32 xruns = listener.mXRuns.load() - xrunsBefore;
    const std::string stillThere = listener.OutputOf("TavrixSet");
    const bool connected =
        !stillThere.empty() && jack_port_connected(jack_port_by_name(listener.Client(),
                                                                     stillThere.c_str())) > 0;
    const bool playing = engine.Sink().Output()->IsOpen();
    engine.Stop();

    const u32 blamed = XRunsBlamedOn(sServer->LogText(), "TavrixSet");
    std::printf("JACK soak: 150 parts, 8 voices, %u s of %u-frame periods: %u xruns reported "
                "(%u of them blaming the engine's client), %llu frames heard\n",
                kSeconds, kPeriod, xruns, blamed,
                static_cast<unsigned long long>(listener.mFrames.load()));

    EXPECT_TRUE(playing);
    EXPECT_TRUE(connected) << "the engine's client lost its port or its connections";
    EXPECT_EQ(listener.mNonFinite.load(), 0u) << "samples that are not finite";
    ASSERT_EQ(renderedBy.size(), size_t(kSeconds));
    for (u32 s = 1; s < kSeconds; s++) {
        SCOPED_TRACE(testing::Message() << "second " << s);
        EXPECT_GT(renderedBy[s], renderedBy[s - 1]) << "the stream stopped";
        // From the second second on, a chord sounds all the time.
        EXPECT_GT(listener.mLoud[s].load(), u64(kRate) / 2) << "the output was silent";
    }
}
