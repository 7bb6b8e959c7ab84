// Device discovery on a link of its own. discovery_netns.sh runs this program in the client
// namespace of a bridged link (client fe80::c on tvxc0; device namespaces with fe80::1 to
// fe80::4 on tvxd0, named in TAVRIX_DISCOVERY_NETNS) and deletes it all afterwards; run any
// other way, the test is skipped. The test starts the device emulator in the device
// namespaces: two devices and two impostors, one with a serial number of its own and one that
// claims the first device's. The poller sends its multicast status read for real, on the
// interface it chooses; its poll timer runs on a clock of the test's own.

#include "device/CDevStatusPoller.h"
#include "device/LNetIfList.h"
#include "framework/LTimer.h"
#include "platform/PlatformChildProcess.h"
#include "tests/support/MainLoopEnvironment.h"

#include "TftpTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace tftptest;

namespace {

const char kClientIf[] = "tvxc0";
const char kDeviceIf[] = "tvxd0";

auto* const gLoopEnvironment = testsupport::AddMainLoopEnvironment();
LTicks gNow = 0;

LTicks FakeNow()
{
    return gNow;
}

std::vector<std::string> Namespaces()
{
    std::vector<std::string> out;
    const char* names = std::getenv("TAVRIX_DISCOVERY_NETNS");
    std::istringstream in(names ? names : "");
    for (std::string name; in >> name;)
        out.push_back(name);
    return out;
}

std::string EmulatorScript()
{
    const char* source = std::getenv("TAVRIX_SOURCE_DIR");
    return source ? std::string(source) + "/tests/device/tvx_emulator.py"
                  : (std::filesystem::path(__FILE__).parent_path() / "tvx_emulator.py").string();
}

// fe80::n
bool IsLinkLocal(const u8 (&address)[16], u8 n)
{
    const u8 want[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, n};
    return std::memcmp(address, want, 16) == 0;
}

// The emulator in device namespace n (1 to 4), at fe80::n.
class NsDevice {
public:
    NsDevice(std::string ns, u8 n, std::string serial, std::vector<std::string> extra)
        : mNs(std::move(ns)), mN(n), mSerial(std::move(serial)), mExtra(std::move(extra))
    {
    }

    // Its log (-v) comes on standard output after the ready line, so that the test sees the
    // status reads it served.
    bool Start()
    {
        std::vector<std::string> argv = {
            "ip", "netns", "exec", mNs, "sh", "-c", "exec python3 \"$0\" \"$@\" 2>&1",
            EmulatorScript(), "--bind", "fe80::" + std::to_string(mN) + "%" + kDeviceIf,
            "--port", "61020", "--multicast-iface", kDeviceIf, "--serial", mSerial,
            "--timeout-ms", "200", "-v"};
        argv.insert(argv.end(), mExtra.begin(), mExtra.end());
        mServed = 0;
        if (!mProcess.Start(argv))
            return false;
        std::string line;
        while (mProcess.ReadLine(line, 15000)) {
            if (line.find("\"event\": \"ready\"") != std::string::npos)
                return true;
        }
        return false;
    }
    void Stop() { mProcess.Stop(); }

    // Waits (at most 10 s) until the emulator has served count status reads to the end.
    bool HasServed(int count)
    {
        std::string line;
        while (mServed < count && mProcess.ReadLine(line, 10000)) {
            if (line.find("transfer ") != std::string::npos &&
                line.find(": ok") != std::string::npos)
                ++mServed;
        }
        return mServed >= count;
    }

    const std::string& Serial() const { return mSerial; }
    u8 N() const { return mN; }

private:
    std::string mNs;
    u8 mN;
    std::string mSerial;
    std::vector<std::string> mExtra;
    PlatformChildProcess mProcess;
    int mServed = 0;
};

std::vector<std::string> Listed(const CDevStatusPoller& poller)
{
    LStrArray serials;
    poller.CopySerialDevices(serials);
    std::vector<std::string> out;
    for (u32 i = 0; i < serials.Count(); ++i)
        out.push_back(serials.At(i).CStr());
    return out;
}

std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

class DiscoveryOnALink : public testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> ns = Namespaces();
        if (ns.size() != 4)
            GTEST_SKIP() << "runs only on the link that discovery_netns.sh makes";
        // Nothing but loopback and the link's port may be here: the poller multicasts.
        LNetIfList list;
        for (u32 i = 0; i < list.Count(); ++i) {
            const std::string& name = list.At(i).mName;
            ASSERT_TRUE(name == "lo" || name == kClientIf) << "not the client namespace: " << name;
            if (name == kClientIf)
                mClientIf = list.At(i).mIndex;
        }
        ASSERT_NE(mClientIf, 0u);
        unsetenv("TAVRIX_NET_INTERFACE");
        unsetenv("TAVRIX_DEVICE_HANDSHAKE");
        ASSERT_EQ(FindDeviceInterface(), mClientIf);

        const std::vector<std::string> none;
        mDevices.push_back(std::make_unique<NsDevice>(ns[0], 1, "TVX-A", none));
        mDevices.push_back(std::make_unique<NsDevice>(ns[1], 2, "TVX-B", none));
        mDevices.push_back(std::make_unique<NsDevice>(
            ns[2], 3, "TVX-IMPOSTOR", std::vector<std::string>{"--fault", "impostor"}));
        // Answers a little after the device whose serial it claims, so that a poller that let
        // it move the entry would be left with the impostor's address.
        mDevices.push_back(std::make_unique<NsDevice>(
            ns[3], 4, "TVX-A",
            std::vector<std::string>{"--fault", "impostor", "--fault", "delay:ms=300,packet=1"}));
        for (auto& d : mDevices)
            ASSERT_TRUE(d->Start()) << "the emulator did not start in fe80::" << int(d->N());

        gNow = 500000;
        LTimer::SetClock(FakeNow);
    }
    void TearDown() override
    {
        LTimer::SetClock(nullptr);
        for (auto& d : mDevices)
            d->Stop();
    }

    // The cycle that is due now, to the end of its read.
    static bool RunCycle(const CDevStatusPoller& poller)
    {
        gMainLoop->FireDueTimers();
        return RunMainUntil([&] { return poller.IsPollDone(); }, 20000);
    }
    static void NextCycleDue() { gNow += CDevStatusPoller::kPollIntervalMs; }

    // The devices' entries have their addresses; the impostors have none.
    static void ExpectAddresses(const CDevStatusPoller& poller)
    {
        u8 address[16];
        ASSERT_TRUE(poller.FindAddress(LStr("TVX-A"), address));
        EXPECT_TRUE(IsLinkLocal(address, 1));
        ASSERT_TRUE(poller.FindAddress(LStr("TVX-B"), address));
        EXPECT_TRUE(IsLinkLocal(address, 2));
        EXPECT_FALSE(poller.FindAddress(LStr("TVX-IMPOSTOR"), address));
        EXPECT_EQ(poller.Table().Count(), 2u);
    }

    u32 mClientIf = 0;
    std::vector<std::unique_ptr<NsDevice>> mDevices;  // A, B, impostor, impostor claiming A
};

TEST_F(DiscoveryOnALink, ListsBothDevicesByTheirAddressesNeverAnImpostorAndDropsASilentOne)
{
    CDevStatusPoller poller(gLoopEnvironment->Application());
    NsDevice& b = *mDevices[1];
    int reads = 0;  // status reads each impostor served to the end

    std::vector<std::string> order;
    for (int cycle = 1; cycle <= 4; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        if (cycle > 1)
            NextCycleDue();
        ASSERT_TRUE(RunCycle(poller));
        // The impostors were heard out in this cycle.
        ++reads;
        EXPECT_TRUE(mDevices[2]->HasServed(reads));
        EXPECT_TRUE(mDevices[3]->HasServed(reads));
        EXPECT_TRUE(poller.HasSerialDevice());
        EXPECT_EQ(Sorted(Listed(poller)), (std::vector<std::string>{"TVX-A", "TVX-B"}));
        ExpectAddresses(poller);
        if (cycle == 1)
            order = Listed(poller);
        EXPECT_EQ(Listed(poller), order);  // the order of first sighting
    }

    // B stops answering: not listed from the next cycle on, its entry kept.
    b.Stop();
    NextCycleDue();
    ASSERT_TRUE(RunCycle(poller));
    EXPECT_EQ(Listed(poller), std::vector<std::string>{"TVX-A"});
    ExpectAddresses(poller);

    // B is back in its old place.
    ASSERT_TRUE(b.Start());
    NextCycleDue();
    ASSERT_TRUE(RunCycle(poller));
    EXPECT_EQ(Listed(poller), order);
    ExpectAddresses(poller);
}

}  // namespace
