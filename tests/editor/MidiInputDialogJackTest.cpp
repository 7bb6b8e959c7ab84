// The MIDI input choice against a real MIDI system: a JACK server of the test's own (dummy
// driver) with two MIDI sources of other clients. Both are listed by their display names, the
// stored source is preselected and chosen by OK, a stored source that is not connected leaves
// the first one selected, and Cancel keeps the stored choice. Skipped without jackd.

#include "editor/CMacMidiInputDialog.h"
#include "simulator/CMidiClient.h"

#include "tests/controls/DialogTestSupport.h"
#include "tests/framework/FrameTestSupport.h"
#include "tests/platform/JackTestServer.h"

#include <QGuiApplication>

#include <memory>
#include <set>
#include <string>

namespace {

using dialogtest::Act;
using dialogtest::KeyToModalWindow;

auto* const gResources = testing::AddGlobalTestEnvironment(new FrameResources({}));
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// A MIDI source of a client of its own.
struct Keys {
    RtMidiOut mOut;
    Keys(const char* client, const char* port) : mOut(RtMidi::UNIX_JACK, client)
    {
        mOut.openVirtualPort(port);
    }
};

class MidiInputDialogJack : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sServer = std::make_unique<JackTestServer>("tavrix-midi-dialog");
        sSkip = sServer->Start();
    }
    static void TearDownTestSuite() { sServer.reset(); }

    void SetUp() override
    {
        if (!sSkip.empty())
            GTEST_SKIP() << sSkip;
    }
    void TearDown() override { testsupport::ProcessEvents(); }

    static inline std::unique_ptr<JackTestServer> sServer;
    static inline std::string sSkip;
    UpwardLog mOwner;
};

TEST_F(MidiInputDialogJack, BothSourcesAreListedAndTheStoredOneIsChosen)
{
    Keys first("TavrixKeysA", "keys");
    Keys second("TavrixKeysB", "keys");
    CMidiClient client("TavrixSet");
    ASSERT_TRUE(client.IsValid()) << client.ErrorText();

    {
        CMacMidiInputDialog dialog(&mOwner);
        std::set<std::string> titles;
        for (u32 i = 0; i < dialog.Sources().CountItems(); ++i)
            titles.insert(dialog.Sources().GetItemTitle(i).CStr());
        EXPECT_EQ(titles.count("TavrixKeysA:keys"), 1u);
        EXPECT_EQ(titles.count("TavrixKeysB:keys"), 1u);
        EXPECT_TRUE(dialog.Sources().HasFlags(LPane::kEnabled));
        EXPECT_STREQ(dialog.GetSelection().CStr(), dialog.Sources().GetItemTitle(0).CStr())
            << "item 0 at first";

        dialog.SetSelection(LStr("TavrixKeysB:keys"));
        EXPECT_STREQ(dialog.GetSelection().CStr(), "TavrixKeysB:keys");
        dialog.SetSelection(LStr("Unplugged:keys"));
        EXPECT_STREQ(dialog.GetSelection().CStr(), dialog.Sources().GetItemTitle(0).CStr())
            << "a source that is not connected selects the first";
        dialogtest::ExpectTidyLayout(dialog);
        dialogtest::RunGuard guard(dialog);
        dialogtest::DuringRun(dialog, [&] { dialogtest::Do(dialog, Act::kEscape); },
                              "midi-input-jack");
        EXPECT_EQ(dialog.DoModal(), 2);
    }

    LStr chosen;
    KeyToModalWindow(Qt::Key_Return);
    ASSERT_TRUE(AskMidiInput(&mOwner, LStr("TavrixKeysA:keys"), chosen));
    EXPECT_STREQ(chosen.CStr(), "TavrixKeysA:keys") << "the stored one was preselected";

    chosen = LStr("kept");
    KeyToModalWindow(Qt::Key_Escape);
    EXPECT_FALSE(AskMidiInput(&mOwner, LStr("TavrixKeysB:keys"), chosen));
    EXPECT_STREQ(chosen.CStr(), "kept");
}

}  // namespace
