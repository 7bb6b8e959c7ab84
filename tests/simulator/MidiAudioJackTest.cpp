// MIDI in and audio out against a real sound system: a JACK server of our own with its dummy
// driver, which runs in real time without sound hardware. A JACK MIDI port of the test sends
// notes through the document's MIDI input; the drain runs on the main loop and plays a test
// tone through the audio sink into the server, and what the server is given is checked.
//
// The server has a name of its own (parallel runs and a user's server are not disturbed) and
// ends with the test process. Every run of the main loop is time-boxed by a guard timer.

#include "framework/LCFTimer.h"
#include "framework/LRunLoopHost.h"
#include "platform/PlatformChildProcess.h"
#include "platform/PlatformCoreApp.h"
#include "platform/PlatformRunLoop.h"
#include "simulator/CAudioSink.h"
#include "simulator/CMidiClient.h"
#include "simulator/CMidiInPort.h"
#include "simulator/CMidiInQueue.h"
#include "simulator/MidiInDrain.h"

#include "AudioCaptureOutput.h"

#include <RtMidi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr u32 kTimeBoxMs = 20000;
constexpr f64 kRate = 44100.0;
constexpr f64 kPi = 3.14159265358979323846;

// True when a JACK client can reach the server named by JACK_DEFAULT_SERVER. Asks RtMidi
// directly, so that the code under test is not what decides whether it is tested.
bool ServerAnswers()
{
    struct Seen {
        bool complaint = false;
        static void On(RtMidiError::Type, const std::string&, void* self)
        {
            static_cast<Seen*>(self)->complaint = true;
        }
    } seen;
    try {
        RtMidiIn probe(RtMidi::UNIX_JACK, "tavrix-probe");
        probe.setErrorCallback(&Seen::On, &seen);
        probe.getPortCount();
    } catch (...) {
        return false;
    }
    return !seen.complaint;
}

// Runs the main loop until it is quit; false when the time box ended it.
bool RunMainBoxed()
{
    bool expired = false;
    PlatformRunLoopTimer box(
        [](void* e) {
            *static_cast<bool*>(e) = true;
            PlatformRunLoop::Main()->Quit();
        },
        &expired);
    box.Attach(PlatformRunLoop::Main());
    box.ArmIn(kTimeBoxMs);
    PlatformRunLoop::Main()->Run();
    return !expired;
}

// Plays a sine of the held key's pitch (equal temperament, key 69 = 440 Hz) at half scale
// while a key is held, silence otherwise: what the engine will do, reduced to a test.
struct ToneRender {
    std::atomic<int> mKey{-1};
    f64 mPhase = 0;  // render thread

    static f64 Hz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

    static void Render(void* self, CAudioSink& sink, u32 frames)
    {
        auto* t = static_cast<ToneRender*>(self);
        const int key = t->mKey.load();
        const f64 step = key < 0 ? 0 : 2 * kPi * Hz(key) / kRate;
        for (u32 i = 0; i < frames; i++) {
            const f32 lane = key < 0 ? 0.0f : f32(0.125 * std::sin(t->mPhase));
            sink.Push(Splat(lane));  // four lanes: a sum of half scale
            t->mPhase = std::fmod(t->mPhase + step, 2 * kPi);
        }
    }
};

struct Note {
    bool on;
    u8 key;
    u8 velocity;
    bool operator==(const Note&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Note& n)
{
    return os << (n.on ? "on " : "off ") << int(n.key) << " " << int(n.velocity);
}

// The document's part: a zero-delay run-loop timer on the main host, armed by the queue's wake
// callback on the MIDI thread, drains the queue and plays the notes on the tone.
struct MainDrain {
    CMidiInQueue* mQueue = nullptr;  // not owned
    ToneRender* mTone = nullptr;     // not owned
    LCFTimer mTimer{LRunLoopHost::Main(), this, &Fire};
    std::vector<Note> mNotes;  // main thread
    bool mOnMainThread = true;
    const std::thread::id mMain = std::this_thread::get_id();

    static void Wake(void* self) { static_cast<MainDrain*>(self)->mTimer.Arm(0); }
    static void Fire(void* self)
    {
        auto* d = static_cast<MainDrain*>(self);
        if (std::this_thread::get_id() != d->mMain)
            d->mOnMainThread = false;
        DrainMidiIn(*d->mQueue, {d, &On, &Off});
    }
    static void On(void* self, u8 key, u8 velocity)
    {
        auto* d = static_cast<MainDrain*>(self);
        d->mNotes.push_back({true, key, velocity});
        d->mTone->mKey = key;
    }
    static void Off(void* self, u8 key)
    {
        auto* d = static_cast<MainDrain*>(self);
        d->mNotes.push_back({false, key, 0});
        int held = key;
        d->mTone->mKey.compare_exchange_strong(held, -1);
    }
};

// What a stretch of output holds: its peak and the frequency its zero crossings give.
struct Heard {
    size_t mSamples = 0;
    size_t mSilent = 0;  // samples that are exactly 0
    f64 mPeak = 0;       // of |sample| / 2^31
    f64 mHz = 0;
};

Heard Listen(const std::vector<int32_t>& samples, size_t skip)
{
    Heard h;
    int lastSign = 0;
    size_t crossings = 0;
    for (size_t i = skip; i < samples.size(); i++) {
        const int32_t s = samples[i];
        h.mSamples++;
        if (s == 0) {
            h.mSilent++;
            continue;
        }
        h.mPeak = std::max(h.mPeak, std::fabs(f64(s)) / 2147483648.0);
        const int sign = s > 0 ? 1 : -1;
        if (lastSign != 0 && sign != lastSign)
            crossings++;
        lastSign = sign;
    }
    h.mHz = h.mSamples ? f64(crossings) / 2 * kRate / f64(h.mSamples) : 0;
    return h;
}

// A JACK MIDI source of the test (RtMidi's JACK API) named "<client>:<port>".
struct TestKeys {
    RtMidiOut mOut;
    TestKeys(const char* client, const char* port) : mOut(RtMidi::UNIX_JACK, client)
    {
        mOut.openVirtualPort(port);
    }
    void Send(std::vector<u8> bytes) { mOut.sendMessage(bytes.data(), bytes.size()); }
};

class MidiAudioJack : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::random_device random;
        char name[64];
        std::snprintf(name, sizeof name, "tavrix-sim-%08x", unsigned(random()));
        setenv("JACK_DEFAULT_SERVER", name, 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        sServer = new PlatformChildProcess();
        if (!sServer->Start({"jackd", "-n", name, "--no-realtime", "-d", "dummy", "-r", "44100"})) {
            sSkip = "jackd could not be started (Debian package jackd2)";
            return;
        }
        std::string said;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (;;) {
            std::string line;
            while (sServer->ReadLine(line, 50))
                said += line + "\n";
            if (!sServer->IsRunning()) {
                sSkip = "jackd ended at start: " + said;
                return;
            }
            if (ServerAnswers())
                return;
            if (std::chrono::steady_clock::now() > end) {
                sSkip = "jackd did not answer within 15 s: " + said;
                return;
            }
        }
    }

    static void TearDownTestSuite()
    {
        delete sServer;  // ends the server
        sServer = nullptr;
    }

    void SetUp() override
    {
        if (!sSkip.empty())
            GTEST_SKIP() << sSkip;
    }

    static inline PlatformChildProcess* sServer = nullptr;
    static inline std::string sSkip;
};

void CountChange(u32 notification, void* count)
{
    if (notification == kMidiNotifySetupChanged)
        ++*static_cast<int*>(count);
}

}  // namespace

TEST_F(MidiAudioJack, NotesFromAJackPortPlayAToneThatFollowsThem)
{
    CMidiClient client("TavrixSet");
    ASSERT_TRUE(client.IsValid()) << client.ErrorText();
    ASSERT_EQ(gMidiClient, &client);
    int changes = 0;
    ASSERT_TRUE(client.AddListener(&changes, &CountChange));

    TestKeys keys("TavrixTestKeys", "keys");
    ToneRender tone;
    MainDrain drain;
    drain.mTone = &tone;
    CMidiInQueue queue(nullptr);
    drain.mQueue = &queue;
    // The only source is taken whatever the preference names.
    queue.SetSourceName("Nothing Of That Name");
    ASSERT_TRUE(queue.Open(&drain, &MainDrain::Wake));
    EXPECT_EQ(changes, 1) << "Open did not look at the source list again";
    ASSERT_NE(queue.Port(), nullptr);
    EXPECT_STREQ(queue.Port()->SourceName(), "TavrixTestKeys:keys");
    EXPECT_TRUE(queue.Port()->IsOnline());

    AudioCapture capture;
    CaptureFactoryScope factory(&capture, kPlatformAudioJack);
    CAudioSink sink;
    ASSERT_TRUE(sink.Open(&tone, &ToneRender::Render)) << sink.ErrorText();
    EXPECT_EQ(sink.Output()->SampleRate(), 44100u);
    const size_t settle = 2 * size_t(sink.Output()->MaxFrames());  // blocks under way at a change
    const size_t window = settle + 8192;
    ASSERT_TRUE(sink.Start()) << sink.ErrorText();

    // The script, one step per poll of the main loop: each note is sent, then awaited in the
    // drain, then the output after it is heard.
    struct Step {
        std::vector<std::vector<u8>> send;
        Note awaited;
        int expectKey;  // the pitch to hear afterwards; -1 silence
    };
    const Step steps[] = {
        {{{0x91, 69, 100}, {0x90, 69, 100}}, {true, 69, 100}, 69},  // channel 2 is ignored
        {{{0x90, 69, 0}}, {false, 69, 0}, -1},
        {{{0x90, 81, 100}}, {true, 81, 100}, 81},
        {{{0x80, 81, 64}}, {false, 81, 0}, -1},
    };
    std::vector<Heard> heard;
    size_t step = 0;
    bool sent = false, arrived = false;
    std::function<void()> poll;
    PlatformRunLoopTimer pollTimer([](void* f) { (*static_cast<std::function<void()>*>(f))(); },
                                   &poll);
    pollTimer.Attach(PlatformRunLoop::Main());
    poll = [&] {
        if (step == std::size(steps)) {
            PlatformRunLoop::Main()->Quit();
            return;
        }
        const Step& s = steps[step];
        if (!sent) {
            for (const auto& m : s.send)
                keys.Send(m);
            sent = true;
        } else if (!arrived) {
            if (!drain.mNotes.empty() && drain.mNotes.back() == s.awaited) {
                arrived = true;
                capture.ClearSamples();
            }
        } else {
            const std::vector<int32_t> samples = capture.WaitForSamples(window, 0);
            if (!samples.empty()) {
                heard.push_back(Listen(samples, settle));
                step++;
                sent = arrived = false;
            }
        }
        pollTimer.ArmIn(5);
    };
    pollTimer.ArmIn(0);
    const bool finished = RunMainBoxed();
    pollTimer.Invalidate();
    queue.Close();
    sink.Close();

    ASSERT_TRUE(finished) << "the script stopped at step " << step << " (sent " << sent
                          << ", arrived " << arrived << ", notes " << drain.mNotes.size()
                          << ", frames " << capture.Frames() << ")";
    const std::vector<Note> expected = {
        {true, 69, 100}, {false, 69, 0}, {true, 81, 100}, {false, 81, 0}};
    EXPECT_EQ(drain.mNotes, expected);
    EXPECT_TRUE(drain.mOnMainThread);
    ASSERT_EQ(heard.size(), std::size(steps));
    for (size_t i = 0; i < heard.size(); i++) {
        SCOPED_TRACE(testing::Message() << "after step " << i);
        const Heard& h = heard[i];
        if (steps[i].expectKey < 0) {
            EXPECT_EQ(h.mSilent, h.mSamples) << "not silent after the note off";
        } else {
            // A sine of half scale: no sample is 0 for long, and the peak is near 0.5.
            EXPECT_LT(h.mSilent, h.mSamples / 100) << "silent while a key is held";
            EXPECT_NEAR(h.mPeak, 0.5, 0.01);
            const f64 hz = ToneRender::Hz(steps[i].expectKey);
            EXPECT_NEAR(h.mHz, hz, hz * 0.02) << "the tone does not follow the key";
        }
    }
    client.RemoveListener(&changes, &CountChange);
}

TEST_F(MidiAudioJack, OpenConnectsToThePreferredSourceOrTheLastOne)
{
    CMidiClient client("TavrixSet");
    ASSERT_TRUE(client.IsValid()) << client.ErrorText();
    TestKeys keys("TavrixTestKeys", "keys");
    TestKeys pads("TavrixTestPads", "pads");
    client.Rescan();
    ASSERT_EQ(client.SourceCount(), 2u);

    CMidiInQueue queue(nullptr);
    queue.SetSourceName("Nothing Of That Name");
    EXPECT_FALSE(queue.Open(nullptr, nullptr));
    EXPECT_FALSE(queue.IsOpen());

    queue.SetSourceName("");
    ASSERT_TRUE(queue.Open(nullptr, nullptr));
    EXPECT_STREQ(queue.Port()->SourceName(), client.SourceName(1));

    for (const char* name : {"TavrixTestKeys:keys", "TavrixTestPads:pads"}) {
        SCOPED_TRACE(name);
        queue.SetSourceName(name);
        ASSERT_TRUE(queue.Open(nullptr, nullptr));  // closes the port it had
        EXPECT_STREQ(queue.Port()->SourceName(), name);
        EXPECT_TRUE(queue.Port()->IsOnline());
    }

    // A connected source that goes away leaves the port offline.
    pads.mOut.closePort();
    EXPECT_FALSE(queue.Port()->IsOnline());
    queue.Close();
    EXPECT_FALSE(queue.IsOpen());
}

int main(int argc, char** argv)
{
    PlatformCoreApp app(argc, argv);
    if (!app.IsValid())
        return 1;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
