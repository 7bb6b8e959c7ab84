// Device discovery against hosts scripted by the test on loopback: the handshake, which answers
// get a host listed, the status read and its cadence, and how a device drops out and changes
// its serial number. The poll timer runs on a clock of the test's own, so a cycle is due only
// when the test moves the clock; the hosts answer at once.
//
// Every host listens on ::1 and every poller sends there (SetTarget); the interface override
// is set to loopback as well, so nothing could leave the machine even without it.

#include "device/CDevStatusPoller.h"
#include "foundation/NumberText.h"
#include "framework/LTimer.h"
#include "tests/support/MainLoopEnvironment.h"

#include "TftpTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace tftptest;

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// Loopback only, and the built-in handshake constant whatever the caller's environment holds.
class PollerEnvironment : public testsupport::MainLoopEnvironment {
public:
    void SetUp() override
    {
        setenv("TAVRIX_NET_INTERFACE", "lo", 1);
        unsetenv("TAVRIX_DEVICE_HANDSHAKE");
        MainLoopEnvironment::SetUp();
    }
};

auto* const gLoopEnvironment = testsupport::AddMainLoopEnvironment<PollerEnvironment>();
LTicks gNow = 0;

LTicks FakeNow()
{
    return gNow;
}

std::string Answer(const char* constant, const std::string& challenge)
{
    return CDevStatusPoller::HandshakeAnswer(LStr(constant), LStr(challenge.c_str())).CStr();
}

// A host that answers the status read as the test tells it: an option acknowledgement made from
// the request's challenge, then the status file (or an error instead).
class StatusHost {
public:
    using AnswerFn = std::function<Options(const std::string& challenge)>;

    StatusHost()
    {
        mPeer.mHandler = [this](ScriptedPeer& peer, const NetAddr& from, const Bytes& p) {
            OnPacket(peer, from, p);
        };
    }

    bool IsOpen() const { return mPeer.IsOpen(); }
    NetAddr Address() const { return Loopback6(mPeer.Port()); }

    AnswerFn mAnswer;       // null: the host stays silent
    bool mFailRead = false; // ERROR 2 instead of the file
    std::string mFile = "serno=TVX-1\n";

    // The fields of every read request (file name, mode, then option names and values), and
    // the client port it came from.
    struct Request {
        u16 mPort;
        std::vector<std::string> mFields;
    };
    std::vector<Request> mRequests;

    // Poll cycles seen: every cycle reads from a fresh port; resends come from the same one.
    size_t Polls() const
    {
        std::set<u16> ports;
        for (const Request& r : mRequests)
            ports.insert(r.mPort);
        return ports.size();
    }

private:
    void OnPacket(ScriptedPeer& peer, const NetAddr& from, const Bytes& p)
    {
        if (Opcode(p) == 1) {
            Request r{from.mPort, {}};
            std::string field;
            for (size_t i = 2; i < p.size(); ++i) {
                if (p[i] == 0) {
                    r.mFields.push_back(field);
                    field.clear();
                } else {
                    field += char(p[i]);
                }
            }
            mRequests.push_back(r);
            if (mAnswer && r.mFields.size() >= 8)
                peer.Send(from, OackPacket(mAnswer(r.mFields[7])));
        } else if (Opcode(p) == 4 && Number(p) == 0) {
            if (mFailRead) {
                Bytes error = Packet16(5, 2);
                error.insert(error.end(), {'n', 'o', 0});
                peer.Send(from, error);
            } else {
                peer.Send(from, DataPacket(1, Bytes(mFile.begin(), mFile.end())));
            }
        }
    }

    ScriptedPeer mPeer;
};

class DevStatusPollerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHost.IsOpen());
        ASSERT_NE(LoopbackIndex(), 0u) << "no loopback interface";
        gNow = 100000;
        LTimer::SetClock(FakeNow);
    }
    void TearDown() override
    {
        LTimer::SetClock(nullptr);
        CDevStatusPoller::SetHandshakeConstant(LStr());
    }

    // A poller that reads from the test's host; its first cycle is due now.
    std::unique_ptr<CDevStatusPoller> MakePoller()
    {
        auto poller = std::make_unique<CDevStatusPoller>(gLoopEnvironment->Application());
        poller->SetTarget(mHost.Address(), LoopbackIndex());
        return poller;
    }
    // Fires the timers that are due on the test's clock.
    static void FireDue() { gMainLoop->FireDueTimers(); }
    // Runs the loop until the cycle's read has ended.
    static bool FinishCycle(const CDevStatusPoller& poller)
    {
        return RunMainUntil([&] { return poller.IsPollDone(); }, 20000);
    }

    static std::vector<std::string> Listed(const CDevStatusPoller& poller)
    {
        LStrArray serials;
        poller.CopySerialDevices(serials);
        std::vector<std::string> out;
        for (u32 i = 0; i < serials.Count(); ++i)
            out.push_back(serials.At(i).CStr());
        return out;
    }
    static bool IsAtLoopback(const CDevStatusPoller& poller, const char* serial)
    {
        u8 address[16];
        return poller.FindAddress(LStr(serial), address) &&
               std::memcmp(address, Loopback6(0).mAddr, 16) == 0;
    }

    StatusHost mHost;
};

// Expected answers made with openssl, independently of the code under test:
//   printf 'TAVRIX17\0%s\0' CHALLENGE | openssl dgst -sha256 -binary | head -c4 | base64
TEST(DevStatusHandshake, AnswerIsBase64OfTheFirstFourDigestBytesOfConstantAndChallenge)
{
    struct Known {
        const char* mConstant;
        const char* mChallenge;
        const char* mAnswer;
    };
    const Known known[] = {
        {"TAVRIX17", "0", "ozaRwQ=="},     {"TAVRIX17", "1a2b3c", "dvwK5w=="},
        {"TAVRIX17", "ffffff", "GyMxeQ=="}, {"ABCDEFGH", "0", "01LSHA=="},
        {"ABCDEFGH", "7f3e", "+AwU2Q=="},
    };
    for (const Known& k : known) {
        SCOPED_TRACE(std::string(k.mConstant) + " " + k.mChallenge);
        EXPECT_STREQ(Answer(k.mConstant, k.mChallenge).c_str(), k.mAnswer);
    }
}

TEST(DevStatusHandshake, ConstantIsTheEnvironmentThenTheSettingThenTheDefault)
{
    struct Case {
        const char* mEnvironment;  // null: unset
        const char* mSetting;
        const char* mInEffect;
    };
    const Case cases[] = {
        {nullptr, "", "TAVRIX17"},        {nullptr, "ABCDEFGH", "ABCDEFGH"},
        {"ZYXWVUTS", "ABCDEFGH", "ZYXWVUTS"}, {"", "ABCDEFGH", "ABCDEFGH"},
        {"ZYXWVUTS", "", "ZYXWVUTS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mEnvironment ? c.mEnvironment : "(unset)") + " / " +
                     c.mSetting);
        if (c.mEnvironment)
            setenv("TAVRIX_DEVICE_HANDSHAKE", c.mEnvironment, 1);
        else
            unsetenv("TAVRIX_DEVICE_HANDSHAKE");
        CDevStatusPoller::SetHandshakeConstant(LStr(c.mSetting));
        EXPECT_STREQ(CDevStatusPoller::HandshakeConstant().CStr(), c.mInEffect);
    }
    unsetenv("TAVRIX_DEVICE_HANDSHAKE");
    CDevStatusPoller::SetHandshakeConstant(LStr());
}

// A challenge taken from the clock can be foreseen and its answer made in advance.
TEST_F(DevStatusPollerTest, ChallengeIsRandomHexBelow2To24AndNotTheClock)
{
    std::set<std::string> challenges;
    for (int i = 0; i < 16; ++i) {
        const LTicks before = GetTicks();
        auto poller = MakePoller();
        const LTicks after = GetTicks();
        const std::string challenge = poller->Challenge().CStr();
        SCOPED_TRACE(challenge);
        ASSERT_FALSE(challenge.empty());
        ASSERT_LE(challenge.size(), 6u);
        EXPECT_EQ(challenge.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_TRUE(challenge == "0" || challenge[0] != '0');
        for (LTicks t = before; TicksDiff(after, t) >= 0; ++t)
            EXPECT_NE(challenge, FormatHex(t & 0xFFFFFF, false, false, 0).CStr());
        challenges.insert(challenge);
    }
    EXPECT_GT(challenges.size(), 1u);
}

TEST_F(DevStatusPollerTest, OnlyAHostWithTheRightHandshakeAnswerIsListed)
{
    // The host answers "TVX-1" under sernoName (null: no serial option) and the handshake
    // under hwauName (null: none), made with answerConstant (null: the default's answer to
    // another challenge).
    struct Case {
        const char* mName;
        const char* mSetting;  // the constant setting; "" the default
        const char* mSernoName;
        const char* mHwauName;
        const char* mAnswerConstant;
        bool mHwauFirst;
        bool mFailRead;        // the status file cannot be read
        bool mListed;          // the host has an entry "TVX-1" and is listed
    };
    const Case cases[] = {
        {"a device", "", "serno", "hwau", "TAVRIX17", false, false, true},
        {"serno in capitals, the handshake first", "", "SERNO", "hwau", "TAVRIX17", true, false,
         true},
        {"a device of the constant that is set", "ABCDEFGH", "serno", "hwau", "ABCDEFGH", false,
         false, true},
        {"the default's answer when another constant is set", "ABCDEFGH", "serno", "hwau",
         "TAVRIX17", false, false, false},
        {"a replayed answer to another challenge", "", "serno", "hwau", nullptr, false, false,
         false},
        {"no handshake", "", "serno", nullptr, "TAVRIX17", false, false, false},
        {"the handshake option not named exactly hwau", "", "serno", "HWAU", "TAVRIX17", false,
         false, false},
        {"a device whose status file cannot be read", "", "serno", "hwau", "TAVRIX17", false, true,
         false},
        {"a device without a serial number option", "", nullptr, "hwau", "TAVRIX17", false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        CDevStatusPoller::SetHandshakeConstant(LStr(c.mSetting));
        mHost.mAnswer = [&c](const std::string& challenge) {
            Options options;
            if (c.mSernoName)
                options.emplace_back(c.mSernoName, "TVX-1");
            if (c.mHwauName) {
                const std::string answer = c.mAnswerConstant
                                               ? Answer(c.mAnswerConstant, challenge)
                                               : Answer("TAVRIX17", challenge + "0");
                options.emplace(c.mHwauFirst ? options.begin() : options.end(), c.mHwauName,
                                answer);
            }
            return options;
        };
        mHost.mFailRead = c.mFailRead;
        auto poller = MakePoller();
        FireDue();
        ASSERT_TRUE(FinishCycle(*poller));
        EXPECT_EQ(poller->Table().Count(), c.mListed ? 1u : 0u);
        EXPECT_EQ(poller->HasSerialDevice(), c.mListed);
        EXPECT_EQ(Listed(*poller), c.mListed ? std::vector<std::string>{"TVX-1"}
                                             : std::vector<std::string>{});
        EXPECT_EQ(IsAtLoopback(*poller, "TVX-1"), c.mListed);
    }
}

TEST_F(DevStatusPollerTest, DeviceWithAnEmptySerialNumberHasAnEntryButIsNotListed)
{
    mHost.mAnswer = [](const std::string& ch) {
        return Options{{"serno", ""}, {"hwau", Answer("TAVRIX17", ch)}};
    };
    auto poller = MakePoller();
    FireDue();
    ASSERT_TRUE(FinishCycle(*poller));
    EXPECT_EQ(poller->Table().Count(), 1u);
    EXPECT_FALSE(poller->HasSerialDevice());
    EXPECT_TRUE(Listed(*poller).empty());
    EXPECT_TRUE(IsAtLoopback(*poller, ""));
}

// One device through several cycles: the read and its options, the 3000 ms between cycles, the
// seen marks cleared at each start, a silent cycle, and a new serial number at the same address.
TEST_F(DevStatusPollerTest, PollsEveryThreeSecondsAndADeviceDropsOutWhenItStopsAnswering)
{
    const char* serial = "TVX-1";
    mHost.mAnswer = [&serial](const std::string& ch) {
        return Options{{"serno", serial}, {"hwau", Answer("TAVRIX17", ch)}};
    };
    mHost.mFile = "serno=TVX-1\n";
    auto poller = MakePoller();
    const std::string challenge = poller->Challenge().CStr();

    // The first cycle is due at once.
    FireDue();
    ASSERT_TRUE(RunMainUntil([&] { return mHost.Polls() == 1; }));
    EXPECT_EQ(mHost.mRequests[0].mFields,
              (std::vector<std::string>{"/.cmd/udtvxstat", "octet", "blksize", "1428", "serno",
                                        "0", "hwau", challenge}));
    ASSERT_TRUE(FinishCycle(*poller));
    EXPECT_EQ(Listed(*poller), std::vector<std::string>{"TVX-1"});

    // Not a millisecond early.
    gNow += CDevStatusPoller::kPollIntervalMs - 1;
    FireDue();
    EXPECT_TRUE(poller->IsPollDone());
    gNow += 1;
    FireDue();
    // A new cycle: unseen until the answer is complete.
    EXPECT_FALSE(poller->HasSerialDevice());
    EXPECT_TRUE(Listed(*poller).empty());
    ASSERT_TRUE(FinishCycle(*poller));
    EXPECT_EQ(mHost.Polls(), 2u);  // the 2999 ms step would have read from a port of its own
    EXPECT_EQ(mHost.mRequests.back().mFields.back(), challenge);  // the same in every cycle
    EXPECT_EQ(Listed(*poller), std::vector<std::string>{"TVX-1"});

    // The device stops answering: gone from the list at the next cycle, its address kept.
    mHost.mAnswer = nullptr;
    gNow += CDevStatusPoller::kPollIntervalMs;
    FireDue();
    ASSERT_TRUE(RunMainUntil([&] { return mHost.Polls() == 3; }));
    EXPECT_FALSE(poller->HasSerialDevice());
    EXPECT_TRUE(Listed(*poller).empty());
    EXPECT_TRUE(IsAtLoopback(*poller, "TVX-1"));

    // Back with another serial number at the same address: the entry takes it.
    serial = "TVX-2";
    mHost.mAnswer = [&serial](const std::string& ch) {
        return Options{{"serno", serial}, {"hwau", Answer("TAVRIX17", ch)}};
    };
    gNow += CDevStatusPoller::kPollIntervalMs;
    FireDue();
    ASSERT_TRUE(FinishCycle(*poller));
    EXPECT_EQ(mHost.Polls(), 4u);
    EXPECT_EQ(Listed(*poller), std::vector<std::string>{"TVX-2"});
    EXPECT_EQ(poller->Table().Count(), 1u);
    u8 address[16];
    EXPECT_FALSE(poller->FindAddress(LStr("TVX-1"), address));
    EXPECT_TRUE(IsAtLoopback(*poller, "TVX-2"));
}

}  // namespace
