// The audio output and the MIDI input against a real sound system: a JACK server of our own with
// its dummy driver, which runs in real time without sound hardware. The server gets a name of
// its own (so that parallel runs and a user's server are not disturbed) and dies with the test
// process in every case.

#include "platform/PlatformAudioOutput.h"
#include "platform/PlatformMidi.h"

#include "tests/platform/JackTestServer.h"

#include <RtMidi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Polls cond every 10 ms for at most 10 s (a guard against a hang, not a measurement).
template <class Cond>
bool WaitFor(Cond cond)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class PlatformJackSystem : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sServer = std::make_unique<JackTestServer>("tavrix-test");
        sSkip = sServer->Start();
    }

    static void TearDownTestSuite() { sServer.reset(); }

    void SetUp() override
    {
        if (!sSkip.empty())
            GTEST_SKIP() << sSkip;
    }

    static inline std::unique_ptr<JackTestServer> sServer;
    static inline std::string sSkip;
};

struct AudioRecorder {
    std::atomic<uint64_t> mFrames{0};
    std::atomic<uint32_t> mCalls{0};
    std::atomic<uint32_t> mLongest{0};
    std::atomic<bool> mOffOwnerThread{true};
    std::atomic<bool> mDenormalsFlushed{true};
    const std::thread::id mOwner = std::this_thread::get_id();

    static bool Render(void* context, int32_t* samples, uint32_t frames)
    {
        auto* r = static_cast<AudioRecorder*>(context);
        if (std::this_thread::get_id() == r->mOwner)
            r->mOffOwnerThread = false;
        volatile float tiny = 1.0e-30f;
        volatile float product = tiny * 1.0e-10f;
        if (product != 0.0f)
            r->mDenormalsFlushed = false;
        if (frames > r->mLongest)
            r->mLongest = frames;
        for (uint32_t i = 0; i < frames; i++)
            samples[i] = int32_t(i) << 16;
        r->mCalls++;
        r->mFrames += frames;
        return true;
    }
};

struct MidiRecorder {
    std::mutex mMutex;
    std::vector<std::vector<uint8_t>> mMessages;
    bool mOffOwnerThread = true;
    const std::thread::id mOwner = std::this_thread::get_id();

    static void On(void* context, const uint8_t* bytes, uint32_t length)
    {
        auto* r = static_cast<MidiRecorder*>(context);
        std::lock_guard<std::mutex> lock(r->mMutex);
        if (std::this_thread::get_id() == r->mOwner)
            r->mOffOwnerThread = false;
        r->mMessages.emplace_back(bytes, bytes + length);
    }

    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mMessages.size();
    }
};

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& n : names)
        if (n == name)
            return true;
    return false;
}

}  // namespace

TEST_F(PlatformJackSystem, AudioOutputPlaysIntoTheServer)
{
    AudioRecorder recorder;
    std::unique_ptr<PlatformAudioOutput> out(PlatformNewSystemAudioOutput());
    PlatformAudioStreamSpec spec;
    spec.mApi = kPlatformAudioJack;
    ASSERT_EQ(out->Open(spec, &AudioRecorder::Render, &recorder), kPlatformAudioOk)
        << out->ErrorText();
    EXPECT_TRUE(out->IsOpen());
    EXPECT_EQ(out->SampleRate(), 44100u);
    EXPECT_EQ(out->Channels(), 1u);
    EXPECT_GT(out->MaxFrames(), 0u);
    EXPECT_STRNE(out->DeviceName(), "");
    EXPECT_EQ(out->Open(spec, &AudioRecorder::Render, &recorder), kPlatformAudioAlreadyOpen);

    // The test's server runs without real-time scheduling, so JACK's render thread has none:
    // that is said once, on standard error, not at every start.
    testing::internal::CaptureStderr();
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        const uint64_t before = recorder.mFrames.load();
        ASSERT_EQ(out->Start(), kPlatformAudioOk) << out->ErrorText();
        EXPECT_TRUE(out->IsPlaying());
        ASSERT_TRUE(WaitFor([&] { return recorder.mFrames.load() >= before + 8 * out->MaxFrames(); }))
            << "the render callback did not run";
        out->Stop();
        EXPECT_FALSE(out->IsPlaying());
        const uint32_t calls = recorder.mCalls.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // two periods of the server
        EXPECT_EQ(recorder.mCalls.load(), calls) << "the callback ran after Stop";
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "the audio render thread runs without real-time priority";
    const size_t at = said.find(line);
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "said more than once: " << said;
    EXPECT_LE(recorder.mLongest.load(), out->MaxFrames());
    EXPECT_TRUE(recorder.mOffOwnerThread.load());
    EXPECT_TRUE(recorder.mDenormalsFlushed.load());
    out->Close();
    EXPECT_FALSE(out->IsOpen());
    EXPECT_EQ(out->MaxFrames(), 0u);
}

TEST_F(PlatformJackSystem, DeviceListNamesTheServersOutput)
{
    std::vector<PlatformAudioDevice> devices;
    std::string error;
    ASSERT_TRUE(PlatformListAudioOutputDevices(devices, kPlatformAudioJack, &error)) << error;
    ASSERT_FALSE(devices.empty());
    for (const PlatformAudioDevice& d : devices) {
        EXPECT_NE(d.mName, "");
        EXPECT_EQ(d.mApi, kPlatformAudioJack);
        EXPECT_GT(d.mOutputChannels, 0u);
    }

    // Opening one of them by name gives that device.
    AudioRecorder recorder;
    std::unique_ptr<PlatformAudioOutput> out(PlatformNewSystemAudioOutput());
    PlatformAudioStreamSpec spec;
    spec.mApi = kPlatformAudioJack;
    spec.mDeviceName = devices.back().mName.c_str();
    ASSERT_EQ(out->Open(spec, &AudioRecorder::Render, &recorder), kPlatformAudioOk)
        << out->ErrorText();
    EXPECT_EQ(out->DeviceName(), devices.back().mName);
}

TEST_F(PlatformJackSystem, NotesSentToAJackPortReachTheInput)
{
    std::string error;
    std::unique_ptr<PlatformMidiService> midi(
        PlatformMidiService::Create("TavrixSet", kPlatformMidiAnyApi, &error));
    ASSERT_NE(midi, nullptr) << error;
    EXPECT_EQ(midi->Api(), kPlatformMidiJack);  // a running server is taken before ALSA
    EXPECT_FALSE(midi->Rescan());

    const std::string source = "TavrixTestKeys:keys";
    RtMidiOut keys(RtMidi::UNIX_JACK, "TavrixTestKeys");
    keys.openVirtualPort("keys");
    EXPECT_TRUE(midi->Rescan());
    EXPECT_TRUE(Contains(midi->SourceNames(), source));
    EXPECT_FALSE(midi->Rescan());

    std::unique_ptr<PlatformMidiInput> in(midi->NewInput("TavrixSet", &error));
    ASSERT_NE(in, nullptr) << error;
    MidiRecorder recorder;
    EXPECT_EQ(in->Connect("nobody:nothing", &MidiRecorder::On, &recorder), kPlatformMidiNoSource);
    EXPECT_FALSE(in->IsConnected());
    EXPECT_STRNE(in->ErrorText(), "");
    ASSERT_EQ(in->Connect(source.c_str(), &MidiRecorder::On, &recorder), kPlatformMidiOk)
        << in->ErrorText();
    EXPECT_TRUE(in->IsConnected());
    EXPECT_TRUE(in->IsOnline());
    EXPECT_EQ(in->SourceName(), source);

    // JACK makes a new connection part of its graph at a later cycle: what the source sends
    // before that goes nowhere. Active sensing is sent until one arrives, and left out below.
    const uint8_t sensing = 0xFE;
    ASSERT_TRUE(WaitFor([&] {
        keys.sendMessage(&sensing, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return recorder.Count() > 0;
    })) << "nothing sent arrived";

    const std::vector<std::vector<uint8_t>> sent = {
        {0x90, 0x3C, 0x64},                    // note on, key 60
        {0x80, 0x3C, 0x00},                    // note off
        {0xF8},                                // clock
        {0xC0, 0x05},                          // program change
        {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},  // system exclusive
    };
    for (const auto& m : sent)
        keys.sendMessage(m.data(), m.size());
    auto received = [&] {
        std::lock_guard<std::mutex> lock(recorder.mMutex);
        std::vector<std::vector<uint8_t>> out;
        for (const auto& m : recorder.mMessages)
            if (m != std::vector<uint8_t>{sensing})
                out.push_back(m);
        return out;
    };
    ASSERT_TRUE(WaitFor([&] { return received().size() >= sent.size(); }))
        << received().size() << " messages arrived";
    EXPECT_EQ(received(), sent);
    {
        std::lock_guard<std::mutex> lock(recorder.mMutex);
        EXPECT_TRUE(recorder.mOffOwnerThread);
    }

    in->Disconnect();
    EXPECT_FALSE(in->IsConnected());
    EXPECT_FALSE(in->IsOnline());
    EXPECT_STREQ(in->SourceName(), "");

    // A source that goes away leaves the list, and a connected input learns it is offline.
    ASSERT_EQ(in->Connect(source.c_str(), &MidiRecorder::On, &recorder), kPlatformMidiOk);
    keys.closePort();
    EXPECT_TRUE(midi->Rescan());
    EXPECT_FALSE(Contains(midi->SourceNames(), source));
    EXPECT_FALSE(in->IsOnline());
}
