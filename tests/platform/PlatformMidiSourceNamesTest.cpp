#include "platform/PlatformMidiSourceNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PlatformMidiSourceNames, DisplayNamesDropAlsaNumbersAndStayUnique)
{
    // Raw names in the form RtMidi gives for the ALSA sequencer ("client:port c:p") and JACK
    // ("client:port"), with the display names a stored choice must find again after a restart.
    struct Case {
        const char* what;
        bool alsa;
        std::vector<std::string> raw;
        std::vector<std::string> shown;
    } cases[] = {
        {"through port", true, {"Midi Through:Midi Through Port-0 14:0"},
         {"Midi Through:Midi Through Port-0"}},
        {"numbers change, name does not", true,
         {"Keystation 61:Keystation 61 MIDI 1 20:0", "Keystation 61:Keystation 61 MIDI 1 24:0"},
         {"Keystation 61:Keystation 61 MIDI 1", "Keystation 61:Keystation 61 MIDI 1 (2)"}},
        {"three of a kind", true, {"A:B 20:0", "A:B 24:0", "A:B 28:1"},
         {"A:B", "A:B (2)", "A:B (3)"}},
        {"numbering skips a real name", true, {"A 20:0", "A 24:0", "A (2) 28:0"},
         {"A", "A (3)", "A (2)"}},
        {"not numbers", true,
         {"Synth:Out 1", "Synth:Out 1:", "Synth:Out :0", "Synth:Out a:0", "Synth:Out 1:2x"},
         {"Synth:Out 1", "Synth:Out 1:", "Synth:Out :0", "Synth:Out a:0", "Synth:Out 1:2x"}},
        {"numbers only", true, {"14:0", " 14:0"}, {"14:0", " 14:0"}},
        {"inner numbers stay", true, {"USB 2:0 Hub:Port 1 128:3"}, {"USB 2:0 Hub:Port 1"}},
        {"jack names kept", false, {"system:midi_capture_1", "keys:out 14:0"},
         {"system:midi_capture_1", "keys:out 14:0"}},
        {"jack duplicates numbered", false, {"a:b", "a:b"}, {"a:b", "a:b (2)"}},
        {"empty list", true, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformMidiSourceDisplayNames(c.raw, c.alsa), c.shown) << c.what;
}

TEST(PlatformMidiSourceNames, ASourceKeepsItsPortNumberWhenOneBeforeItCannotBeRead)
{
    // Port 1 went away between the count and its name (RtMidi then answers ""): the sources
    // after it keep ports 2 and 3, so that connecting to "C" opens port 3, not its neighbour.
    const std::vector<std::string> raw = {"A:a 20:0", "", "A:a 24:0", "C:c 28:0"};
    const std::vector<PlatformMidiSource> expected = {{0, "A:a"}, {2, "A:a (2)"}, {3, "C:c"}};
    EXPECT_EQ(PlatformMidiSourcesByPort(raw, true), expected);
    EXPECT_TRUE(PlatformMidiSourcesByPort({"", ""}, true).empty());
}
