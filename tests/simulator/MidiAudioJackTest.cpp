// MIDI in and audio out against a real sound system: a JACK server of our own with its dummy
// driver, which runs in real time without sound hardware. A JACK MIDI port of the test sends
// notes through the document's MIDI input; the drain runs on the main loop and plays them on a
// simulator engine whose audio output plays into the server, and what the server is given is
// checked.
//
// The server has a name of its own (parallel runs and a user's server are not disturbed) and
// ends with the test process. Every run of the main loop is time-boxed by a guard timer.

#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/PartTypes.h"
#include "document/RecordClasses.h"
#include "document/SetEditing.h"
#include "foundation/LStr.h"
#include "framework/LCFTimer.h"
#include "framework/LRunLoopHost.h"
#include "platform/PlatformRunLoop.h"
#include "simulator/CAudioSink.h"
#include "simulator/CDspEnv.h"
#include "simulator/CDspKbd.h"
#include "simulator/CDspVca.h"
#include "simulator/CDspVco.h"
#include "simulator/CMidiClient.h"
#include "simulator/CMidiInPort.h"
#include "simulator/CMidiInQueue.h"
#include "simulator/CSimEngine.h"
#include "simulator/MidiInDrain.h"

#include "AudioCaptureOutput.h"
#include "tests/platform/JackTestServer.h"

#include <RtMidi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr u32 kTimeBoxMs = 20000;
constexpr f64 kRate = 44100.0;
constexpr f64 kPi = 3.14159265358979323846;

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

// ---- The set: one voice path from the keyboard to the output ------------------------------

// The envelope's inputs on its default 10 uF (k = 0.441 per ohm): attack through 1 k (a time
// constant of 442 samples), decay through 2.2 k (971) to the sustain level, release through
// 10 k (4411 samples, so the output is below one sample step some 0.65 s after the note off).
constexpr const char* kAttack = "1k";
constexpr const char* kDecay = "2.2k";
constexpr const char* kSustainText = "0.5";
constexpr f64 kSustain = 0.5;
constexpr const char* kRelease = "10k";

// KBD0 CV -> VCO0 CV, VCO0 AUDIO -> VCA0 AUDIO -> OUT0, KBD0 GATE -> ENV0 -> VCA0 CV, made
// with the editing functions as the editor makes a set (defaults of every part type, fresh
// ids, no undo). The oscillator plays its default triangle; the amplifier cubes the envelope,
// so a held key sounds at kSustain^3 of full scale.
class VoiceSet {
public:
    VoiceSet()
        : mHolder((RegisterDocumentRecordClasses(),
                   NewRecord(FindRecordClass(kFamilyYTVX, kKindTVXS))))
    {
        CRecord* set = mHolder.Root();
        const u32 out = Add(kPartTypeOUT0);
        const u32 kbd = Add(kPartTypeKBD0);
        const u32 vco = Add(kPartTypeVCO0);
        const u32 env = Add(kPartTypeENV0);
        const u32 vca = Add(kPartTypeVCA0);
        CRecord* envPart = FindPart(set, env);
        SetInput(envPart, CDspEnv::kA, kAttack);
        SetInput(envPart, CDspEnv::kD, kDecay);
        SetInput(envPart, CDspEnv::kS, kSustainText);
        SetInput(envPart, CDspEnv::kR, kRelease);
        mWired = ConnectParts(set, nullptr, kbd, CDspKbd::kCv, vco, CDspVco::kCv, nullptr) &&
                 ConnectParts(set, nullptr, vco, CDspVco::kAudio, vca, CDspVca::kAudio, nullptr) &&
                 ConnectParts(set, nullptr, vca, 0, out, 0, nullptr) &&
                 ConnectParts(set, nullptr, kbd, CDspKbd::kGate, env, CDspEnv::kGate, nullptr) &&
                 ConnectParts(set, nullptr, env, 0, vca, CDspVca::kCv, nullptr);
    }

    const CRecord* Set() const { return mHolder.Root(); }
    // Every part was made and every wire laid.
    bool IsComplete() const { return mComplete && mWired; }

private:
    u32 Add(u32 type)
    {
        CRecord* set = mHolder.Root();
        const i32 index = NewPartAt(set, nullptr, type, 40 * i32(GetListCount(set, kSetParts)), 0);
        if (index < 0) {
            mComplete = false;
            return 0;
        }
        return GetU32Field(GetListItem(set, kSetParts, u32(index)), kPartId);
    }
    void SetInput(CRecord* part, u32 input, const char* text)
    {
        if (!part || input >= GetArrayLength(part, kPartInputs)) {
            mComplete = false;
            return;
        }
        const LStr value(text);
        SetArrayItem(part, nullptr, kPartInputs, input, &value, false);
    }

    CRecordRoot mHolder;
    bool mComplete = true;
    bool mWired = false;
};

// ---- Notes from the MIDI input to the engine ----------------------------------------------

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
// callback on the MIDI thread, drains the queue and plays the notes on the engine.
struct MainDrain {
    CMidiInQueue* mQueue = nullptr;  // not owned
    CSimEngine* mEngine = nullptr;   // not owned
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
        d->mEngine->NoteOn(key, velocity);
    }
    static void Off(void* self, u8 key)
    {
        auto* d = static_cast<MainDrain*>(self);
        d->mNotes.push_back({false, key, 0});
        d->mEngine->NoteOff(key);
    }
};

// ---- Listening -----------------------------------------------------------------------------

// Equal temperament, key 69 = 440 Hz: the keyboard's 1 V per octave with key 60 at 0 V, and
// the oscillator's 440 Hz at 0.75 V.
f64 KeyHz(int key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// Samples as fractions of full scale.
std::vector<f64> Scaled(const std::vector<int32_t>& samples, size_t from, size_t count)
{
    std::vector<f64> x;
    for (size_t i = from; i < samples.size() && i < from + count; i++)
        x.push_back(f64(samples[i]) / 2147483648.0);
    return x;
}

f64 Peak(const std::vector<f64>& x, size_t from, size_t to)
{
    f64 peak = 0;
    for (size_t i = from; i < to && i < x.size(); i++)
        peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

size_t ZeroCount(const std::vector<f64>& x)
{
    return size_t(std::count(x.begin(), x.end(), 0.0));
}

// The power of x at hz (Goertzel's recurrence over the Hann-windowed samples); only ratios of
// two such powers over the same samples are meaningful.
f64 PowerAt(const std::vector<f64>& x, f64 hz)
{
    const f64 coeff = 2 * std::cos(2 * kPi * hz / kRate);
    const f64 n = f64(x.size());
    f64 s1 = 0, s2 = 0;
    for (size_t i = 0; i < x.size(); i++) {
        const f64 w = 0.5 - 0.5 * std::cos(2 * kPi * f64(i) / n);
        const f64 s = w * x[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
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
        sServer = std::make_unique<JackTestServer>("tavrix-sim");
        sSkip = sServer->Start();
    }

    static void TearDownTestSuite() { sServer.reset(); }  // ends the server

    void SetUp() override
    {
        if (!sSkip.empty())
            GTEST_SKIP() << sSkip;
    }

    static inline std::unique_ptr<JackTestServer> sServer;
    static inline std::string sSkip;
};

void CountChange(u32 notification, void* count)
{
    if (notification == kMidiNotifySetupChanged)
        ++*static_cast<int*>(count);
}

}  // namespace

TEST_F(MidiAudioJack, NotesFromAJackPortPlayAVoiceOfTheEngineIntoTheServer)
{
    CMidiClient client("TavrixSet");
    ASSERT_TRUE(client.IsValid()) << client.ErrorText();
    ASSERT_EQ(gMidiClient, &client);
    int changes = 0;
    ASSERT_TRUE(client.AddListener(&changes, &CountChange));

    TestKeys keys("TavrixTestKeys", "keys");
    AudioCapture capture;
    CaptureFactoryScope factory(&capture, kPlatformAudioJack);
    VoiceSet set;
    ASSERT_TRUE(set.IsComplete());
    CSimEngine engine;
    engine.Rebuild(set.Set());

    MainDrain drain;
    drain.mEngine = &engine;
    CMidiInQueue queue(nullptr);
    drain.mQueue = &queue;
    // The only source is taken whatever the preference names.
    queue.SetSourceName("Nothing Of That Name");
    ASSERT_TRUE(queue.Open(&drain, &MainDrain::Wake));
    EXPECT_EQ(changes, 1) << "Open did not look at the source list again";
    ASSERT_NE(queue.Port(), nullptr);
    EXPECT_STREQ(queue.Port()->SourceName(), "TavrixTestKeys:keys");
    EXPECT_TRUE(queue.Port()->IsOnline());

    ASSERT_TRUE(engine.Start()) << engine.SinkErrorText();
    ASSERT_NE(engine.Sink().Output(), nullptr);
    EXPECT_EQ(engine.Sink().Output()->SampleRate(), 44100u);
    // Blocks under way when a note is played may have been rendered before it.
    const size_t settle = 2 * size_t(engine.Sink().Output()->MaxFrames());
    // A held key is heard once the attack and the decay have settled (some 4.6 decay time
    // constants), over 8192 samples (a Goertzel resolution of 5.4 Hz).
    constexpr size_t kEnvelopeSettle = 4608;
    constexpr size_t kToneFrames = kEnvelopeSettle + 8192;
    constexpr size_t kChunk = 1024;
    constexpr size_t kReleaseFrames = 40 * kChunk;  // 0.93 s: past the end of the release

    // The script, one step per poll of the main loop: each step's messages are sent, the note
    // is awaited in the drain, then the output after it is kept.
    enum class Expect { kSilence, kTone, kRelease };
    struct Step {
        std::vector<std::vector<u8>> send;
        std::optional<Note> awaited;  // none: the output is kept at once
        Expect expect;
        int key;  // of kTone
        size_t frames;
    };
    const Step steps[] = {
        {{}, std::nullopt, Expect::kSilence, 0, 8192},  // before any note
        {{{0x91, 69, 100}, {0x90, 69, 100}}, Note{true, 69, 100}, Expect::kTone, 69, kToneFrames},
        {{{0x90, 69, 0}}, Note{false, 69, 0}, Expect::kRelease, 0, kReleaseFrames},
        {{{0x90, 81, 100}}, Note{true, 81, 100}, Expect::kTone, 81, kToneFrames},
        {{{0x80, 81, 64}}, Note{false, 81, 0}, Expect::kRelease, 0, kReleaseFrames},
    };
    std::vector<std::vector<int32_t>> heard;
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
            if (!s.awaited || (!drain.mNotes.empty() && drain.mNotes.back() == *s.awaited)) {
                arrived = true;
                capture.ClearSamples();
            }
        } else {
            std::vector<int32_t> samples = capture.WaitForSamples(settle + s.frames, 0);
            if (!samples.empty()) {
                samples.erase(samples.begin(), samples.begin() + long(settle));
                heard.push_back(std::move(samples));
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
    engine.Stop();

    ASSERT_TRUE(finished) << "the script stopped at step " << step << " (sent " << sent
                          << ", arrived " << arrived << ", notes " << drain.mNotes.size()
                          << ", frames " << capture.Frames() << ")";
    const std::vector<Note> expected = {
        {true, 69, 100}, {false, 69, 0}, {true, 81, 100}, {false, 81, 0}};
    EXPECT_EQ(drain.mNotes, expected) << "channel 2 is not ignored, or a note went missing";
    EXPECT_TRUE(drain.mOnMainThread);
    ASSERT_EQ(heard.size(), std::size(steps));
    for (size_t i = 0; i < heard.size(); i++) {
        SCOPED_TRACE(testing::Message() << "after step " << i);
        const Step& s = steps[i];
        switch (s.expect) {
        case Expect::kSilence: {
            const std::vector<f64> x = Scaled(heard[i], 0, s.frames);
            EXPECT_EQ(ZeroCount(x), x.size()) << "not silent before any note";
            break;
        }
        case Expect::kTone: {
            const std::vector<f64> x = Scaled(heard[i], kEnvelopeSettle, s.frames);
            // A triangle crosses 0 between samples; an exact 0 now and then at most.
            EXPECT_LT(ZeroCount(x), x.size() / 100) << "silent while a key is held";
            const f64 level = kSustain * kSustain * kSustain;
            EXPECT_NEAR(Peak(x, 0, x.size()), level, level * 0.1) << "not at the sustain level";
            // The key's frequency is far stronger than a quarter tone either side of it
            // (2.4 Goertzel bins away: outside the Hann window's main lobe).
            const f64 hz = KeyHz(s.key);
            const f64 at = PowerAt(x, hz);
            const f64 below = PowerAt(x, hz * std::pow(2.0, -1.0 / 24));
            const f64 above = PowerAt(x, hz * std::pow(2.0, 1.0 / 24));
            EXPECT_GT(at, 10 * below) << "the tone is lower than key " << s.key;
            EXPECT_GT(at, 10 * above) << "the tone is higher than key " << s.key;
            break;
        }
        case Expect::kRelease: {
            const std::vector<f64> x = Scaled(heard[i], 0, s.frames);
            // The release is a decay, not a cut: still sounding after the settle, never rising
            // from one stretch of 1024 samples (a few periods) to the next, silent at the end.
            std::vector<f64> peaks;
            for (size_t at = 0; at + kChunk <= x.size(); at += kChunk)
                peaks.push_back(Peak(x, at, at + kChunk));
            ASSERT_EQ(peaks.size(), s.frames / kChunk);
            EXPECT_GT(peaks.front(), 1e-3) << "cut off at the note off instead of released";
            for (size_t c = 1; c < peaks.size(); c++)
                EXPECT_LE(peaks[c], peaks[c - 1]) << "the release rises at stretch " << c;
            EXPECT_EQ(peaks.back(), 0.0)
                << "still sounding " << s.frames << " samples after the note off";
            break;
        }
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
