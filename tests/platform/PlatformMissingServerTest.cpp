/*
 * Checks how the JACK audio output, device list and MIDI service answer when no server can be
 * reached. The fixture sets two environment variables before the first test, so that the calls
 * that follow look for a server that does not exist. What counts is a clean refusal: an error
 * result with a message, a null service or an empty list.
 */
#include "platform/PlatformAudioOutput.h"
#include "platform/PlatformMidi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

// Points JACK at a server name that nobody runs, so that the JACK paths meet a sound system
// that is not there whatever the machine runs.
class PlatformMissingServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::random_device random;
        const std::string name = "tavrix-absent-" + std::to_string(random());
        setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        // Without this the JACK client library may start a server itself, and the tests would then
        // meet a running sound system.
        setenv("JACK_NO_START_SERVER", "1", 1);
    }
};

// Stands in as a valid callback so that Open has no reason to refuse the request on its account.
bool Render(void*, int32_t*, uint32_t)
{
    return true;
}

}  // namespace

TEST_F(PlatformMissingServer, AudioOutputReportsAFailureWithAMessage)
{
    for (const char* device : {"", "system", "no such device"}) {
        SCOPED_TRACE(device);
        std::unique_ptr<PlatformAudioOutput> out(PlatformNewSystemAudioOutput());
        PlatformAudioStreamSpec spec;
        spec.mApi = kPlatformAudioJack;
        spec.mDeviceName = device;
        const PlatformAudioResult result = out->Open(spec, &Render, nullptr);
        EXPECT_TRUE(result == kPlatformAudioNoDevice || result == kPlatformAudioFailed) << result;
        EXPECT_STRNE(out->ErrorText(), "");
        EXPECT_FALSE(out->IsOpen());
        EXPECT_EQ(out->MaxFrames(), 0u);
        // An output that failed to open must still take Start, Stop and Close; Start answers with
        // an error and the other two just return.
        EXPECT_EQ(out->Start(), kPlatformAudioNotOpen);
        out->Stop();
        out->Close();
    }
}

TEST_F(PlatformMissingServer, AudioOutputRefusesBadFormatsBeforeAskingTheSystem)
{
    std::unique_ptr<PlatformAudioOutput> out(PlatformNewSystemAudioOutput());
    PlatformAudioStreamSpec spec;
    spec.mApi = kPlatformAudioJack;
    spec.mChannels = 0;
    EXPECT_EQ(out->Open(spec, &Render, nullptr), kPlatformAudioBadFormat);
    // With the channel count valid again, the null callback is the one reason left to refuse.
    // BadFormat, not NoDevice or Failed, shows that the request is judged before the server is
    // looked for.
    spec.mChannels = 1;
    EXPECT_EQ(out->Open(spec, nullptr, nullptr), kPlatformAudioBadFormat);
}

TEST_F(PlatformMissingServer, JackDeviceListIsEmpty)
{
    std::vector<PlatformAudioDevice> devices;
    std::string error;
    PlatformListAudioOutputDevices(devices, kPlatformAudioJack, &error);
    EXPECT_TRUE(devices.empty());
}

TEST_F(PlatformMissingServer, MidiServiceOnJackIsNotCreated)
{
    std::string error;
    std::unique_ptr<PlatformMidiService> midi(
        PlatformMidiService::Create("TavrixSet", kPlatformMidiJack, &error));
    EXPECT_EQ(midi, nullptr);
    EXPECT_NE(error, "");
}
