// The clipboard holder against a real outside program on a real X server: what the
// application puts there, xclip reads back as plain text and as the private type; what xclip
// puts there replaces what the application kept (the text itself and whether the clipboard
// holds text).
//
// The test starts an Xvfb server of its own on a free display and runs on Qt's xcb platform;
// it skips (77) when Xvfb or xclip is missing or the server does not start. Every wait is
// time-boxed; while xclip runs, the test keeps the event loop turning, since the X clipboard
// is a conversation between the two programs.

#include "framework/LScrap.h"

#include "platform/PlatformChildProcess.h"
#include "platform/PlatformGuiApp.h"
#include "platform/PlatformRunLoop.h"
#include "tests/foundation/ScratchDir.h"
#include "tests/framework/MainLoopTimeBox.h"
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSkipped = 77;

void Turn()
{
    PlatformRunLoop::Main()->RunOnce(10);
}

// Runs xclip to its end with the event loop turning; its output lines, or "(timed out)".
std::vector<std::string> RunXclip(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {"xclip"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    PlatformChildProcess xclip;
    if (!xclip.Start(argv))
        return {"(did not start)"};
    looptest::StepGuard guard;
    std::vector<std::string> lines;
    std::string line;
    bool running = true;
    while (!guard.Expired()) {
        Turn();
        while (xclip.ReadLine(line, 1))
            lines.push_back(line);
        if (!running)
            return lines;
        // One more round after it ended, for what it wrote last.
        running = xclip.IsRunning();
    }
    return {"(timed out)"};
}

// Turns the event loop until done() holds; false when the time box ran out.
bool TurnUntil(const std::function<bool()>& done)
{
    looptest::StepGuard guard;
    while (!done() && !guard.Expired())
        Turn();
    return done();
}

class LScrapXclipTest : public ::testing::Test {
protected:
    LScrapXclipTest() { gScrap = &mScrap; }
    ~LScrapXclipTest() override { gScrap = nullptr; }

    // xclip holding the clipboard with the contents of a file, as the type given, until
    // another program takes the clipboard or the test stops it.
    bool OutsidePuts(PlatformChildProcess& xclip, const std::string& text, const char* type)
    {
        const std::string file = mDir.File("outside.txt");
        ScratchDir::Put(file, std::vector<unsigned char>(text.begin(), text.end()));
        std::vector<std::string> argv = {"xclip", "-quiet", "-selection", "clipboard", "-i"};
        if (type) {
            argv.push_back("-t");
            argv.push_back(type);
        }
        argv.push_back(file);
        return xclip.Start(argv);
    }

    LScrap mScrap;
    ScratchDir mDir;
};

const LScrapType kPartType{LStr("org.tavrixset.scraptype.TXsPart"), FourCC("TXPT")};

TEST_F(LScrapXclipTest, AnOutsideProgramReadsTheTextAndThePrivateType)
{
    mScrap.Put(new LTextScrap(LStr("Grüße aus TavrixSet\n")));
    EXPECT_EQ(RunXclip({"-o", "-selection", "clipboard", "-t", "text/plain"}),
              (std::vector<std::string>{"Grüße aus TavrixSet"}));
    EXPECT_EQ(RunXclip({"-o", "-selection", "clipboard", "-t", "UTF8_STRING"}),
              (std::vector<std::string>{"Grüße aus TavrixSet"}));

    auto* data = new LScrapData;
    const std::string row = "row one\trow two\n";
    ASSERT_TRUE(data->AddItem(kPartType, row.data(), u32(row.size())));
    mScrap.SetContent(data);
    const std::vector<std::string> targets =
        RunXclip({"-o", "-selection", "clipboard", "-t", "TARGETS"});
    EXPECT_NE(std::find(targets.begin(), targets.end(),
                        "application/x-org.tavrixset.scraptype.TXsPart"),
              targets.end());
    EXPECT_EQ(std::find(targets.begin(), targets.end(), "text/plain"), targets.end());
    EXPECT_EQ(RunXclip({"-o", "-selection", "clipboard", "-t",
                        "application/x-org.tavrixset.scraptype.TXsPart"}),
              (std::vector<std::string>{"row one\trow two"}));
}

TEST_F(LScrapXclipTest, WhatAnOutsideProgramPutsReplacesTheStaleInternalText)
{
    ASSERT_TRUE(mDir.IsValid());
    mScrap.Put(new LTextScrap(LStr("stale internal text")));
    PlatformChildProcess xclip;
    ASSERT_TRUE(OutsidePuts(xclip, "fresh outside text", nullptr));
    ASSERT_TRUE(TurnUntil([&] { return mScrap.Content() == nullptr; }));
    LTextScrap pasted;
    EXPECT_TRUE(mScrap.HasFlavor(pasted));
    ASSERT_TRUE(mScrap.Read(pasted));
    EXPECT_STREQ(pasted.Text().CStr(), "fresh outside text");
    xclip.Stop();

    // Something that is not text: the clipboard holds no text, whatever was kept.
    mScrap.Put(new LTextScrap(LStr("stale again")));
    PlatformChildProcess picture;
    ASSERT_TRUE(OutsidePuts(picture, "\x89PNG not really", "image/png"));
    ASSERT_TRUE(TurnUntil([&] { return mScrap.Content() == nullptr; }));
    EXPECT_FALSE(mScrap.HasFlavor(pasted));
    EXPECT_FALSE(mScrap.Read(pasted));
    picture.Stop();
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    PlatformChildProcess probe;
    if (!probe.Start({"xclip", "-version"})) {
        std::puts("SKIPPED: xclip is not installed (Debian package xclip)");
        return kSkipped;
    }
    probe.Wait();
    PlatformChildProcess xvfb;
    std::string display;
    if (!testsupport::StartXvfbDisplay(xvfb, display, "640x480x24", 10000)) {
        std::puts("SKIPPED: no Xvfb server could be started (Debian package xvfb)");
        return kSkipped;
    }
    int result = kSkipped;
    {
        PlatformGuiApp app(argc, argv);
        if (!app.IsValid()) {
            std::puts("SKIPPED: the X server did not accept the application");
            return kSkipped;
        }
        result = RUN_ALL_TESTS();
    }
    xvfb.Stop();
    return result;
}
