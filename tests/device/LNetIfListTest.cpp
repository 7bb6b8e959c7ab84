/*
 * Tests the choice of the device interface and of the primary interface on machines made up as
 * data. A test lists FakeIf values; the fixture's Machine writes their sysfs files and the two
 * route files under a temporary root and returns the matching address list, from which the test
 * builds an LNetIfList. Files and list belong together, so Machine runs before a choice is asked
 * for, and a further call replaces the machine. The root, the preferred name and
 * TAVRIX_NET_INTERFACE outlast a test, so SetUp and TearDown reset them.
 */
#include "device/LNetIfList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Interface flags as the kernel shows them for a wired port with its cable in.
constexpr u32 kRunning = kPlatformNetIfUp | kPlatformNetIfBroadcast | kPlatformNetIfRunning |
                         kPlatformNetIfMulticast | kPlatformNetIfLowerUp;
constexpr u32 kDown = kPlatformNetIfBroadcast | kPlatformNetIfMulticast;
constexpr u32 kLoopback =
    kPlatformNetIfUp | kPlatformNetIfLoopback | kPlatformNetIfRunning | kPlatformNetIfLowerUp;

// One interface of a fake machine: its entries in the address list and its sysfs folder.
struct FakeIf {
    const char* mName;
    u32 mIndex;
    u32 mFlags = kRunning;
    const char* mCarrier = "1"; // the carrier file; null: none (the kernel refuses while down)
    bool mIPv6 = true;
    // Becomes a "wireless" folder in sysfs. The link type stays Ethernet, so this folder is what
    // tells Wi-Fi from a wired port.
    bool mWireless = false;
    u32 mLinkType = kPlatformNetLinkEthernet;
    u32 mAddr4 = 0; // 0: no IPv4 address
};

FakeIf Wired(const char* name, u32 index)
{
    return FakeIf{name, index};
}
FakeIf WiFi(const char* name, u32 index)
{
    FakeIf f{name, index};
    f.mWireless = true;
    return f;
}
FakeIf Loopback()
{
    FakeIf f{"lo", 1, kLoopback};
    f.mLinkType = kPlatformNetLinkLoopback;
    return f;
}
// Keeps the running and lower-up flags and changes just the carrier file, so a choice made by the
// flags alone would take this port.
FakeIf Unplugged(const char* name, u32 index)
{
    FakeIf f{name, index};
    f.mCarrier = "0";
    return f;
}
FakeIf Down(const char* name, u32 index)
{
    FakeIf f{name, index, kDown};
    f.mCarrier = nullptr;
    return f;
}
FakeIf With(FakeIf f, u32 flags)
{
    f.mFlags = flags;
    return f;
}
FakeIf IPv4Only(FakeIf f)
{
    f.mIPv6 = false;
    f.mAddr4 = 0xC0A80105;
    return f;
}
FakeIf NoCarrierFile(FakeIf f)
{
    f.mCarrier = nullptr;
    return f;
}

// A line of /proc/net/ipv6_route. The zero destination with prefix length 00 makes it the default
// route; the device name comes last.
std::string V6Default(const std::string& dev)
{
    return "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
           "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 " +
           dev + "\n";
}

// A heading line comes first, as in /proc/net/route, so a reader has to skip it. Addresses show
// their bytes in reverse: 0101A8C0 is the gateway 192.168.1.1. Destination and mask are both zero,
// which makes this the default route.
std::string V4Default(const std::string& dev)
{
    return "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n" + dev +
           "\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
}

// A fake machine: a list of interfaces and the kernel's files in a temporary root.
class LNetIfFake : public ::testing::Test {
protected:
    // A name left in the environment or as the preferred name would outrank the search, so both
    // are cleared first.
    void SetUp() override
    {
        unsetenv("TAVRIX_NET_INTERFACE");
        LNetIfList::SetPreferredName(LStr());
        // The random suffix keeps test processes running side by side apart. On a clash
        // create_directories returns false, which stops the test.
        std::random_device random;
        mRoot = fs::temp_directory_path() / ("tavrix-netif-" + std::to_string(random()));
        ASSERT_TRUE(fs::create_directories(mRoot));
        PlatformNetSetSystemRoot(mRoot.c_str());
    }
    void TearDown() override
    {
        unsetenv("TAVRIX_NET_INTERFACE");
        LNetIfList::SetPreferredName(LStr());
        PlatformNetSetSystemRoot("");
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }

    void Write(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // Replaces the machine; the default routes are given by interface name (null none).
    std::vector<PlatformNetIfAddr> Machine(const std::vector<FakeIf>& interfaces,
                                           const char* ipv6Default = nullptr,
                                           const char* ipv4Default = nullptr)
    {
        // Table tests call this once per case in the same root; leftover folders would give the
        // new machine interfaces or carrier files it must not have.
        fs::remove_all(mRoot / "sys");
        fs::remove_all(mRoot / "proc");
        Write(mRoot / "proc/net/ipv6_route", ipv6Default ? V6Default(ipv6Default) : "");
        Write(mRoot / "proc/net/route", ipv4Default ? V4Default(ipv4Default) : "");
        // The kernel lists every link-level entry first, then the IPv4, then the IPv6 ones.
        std::vector<PlatformNetIfAddr> links, v4, v6;
        for (const FakeIf& f : interfaces) {
            fs::path folder = mRoot / "sys/class/net" / f.mName;
            Write(folder / "ifindex", std::to_string(f.mIndex) + "\n");
            // "0xffff", a newline and the terminator need 8 of the 16 bytes. Flags above bit 15
            // are cut off here and reach the code through the entries' mFlags alone.
            char flags[16];
            std::snprintf(flags, sizeof flags, "0x%x\n", unsigned(f.mFlags & 0xFFFF));
            Write(folder / "flags", flags);
            if (f.mCarrier)
                Write(folder / "carrier", std::string(f.mCarrier) + "\n");
            if (f.mWireless)
                fs::create_directories(folder / "wireless");

            // One entry is filled step by step and copied into up to three lists, so the copies
            // share name, index, flags and link type. An IPv6 copy can still hold the IPv4 fields
            // set before it; mFamily tells which address counts.
            PlatformNetIfAddr e;
            e.mName = f.mName;
            e.mIndex = f.mIndex;
            e.mFlags = f.mFlags;
            e.mFamily = kPlatformNetLink;
            e.mLinkType = f.mLinkType;
            links.push_back(e);
            if (f.mAddr4) {
                e.mFamily = kPlatformNetIPv4;
                e.mAddr4 = f.mAddr4;
                e.mMask4 = 0xFFFFFF00;
                e.mHasPeer4 = true;
                v4.push_back(e);
            }
            if (f.mIPv6) {
                e.mFamily = kPlatformNetIPv6;
                e.mAddr6[0] = 0xFE;
                e.mAddr6[1] = 0x80;
                e.mAddr6[15] = u8(f.mIndex);
                v6.push_back(e);
            }
        }
        // For lo, eth0 with an IPv4 address, and wlan0 this gives link entries at 0 to 2, the IPv4
        // entry at 3 and IPv6 entries at 4 to 6. The cursor test relies on these positions.
        links.insert(links.end(), v4.begin(), v4.end());
        links.insert(links.end(), v6.begin(), v6.end());
        return links;
    }

    fs::path mRoot;
};

// The name of the interface with that index in the fake machine ("" for 0), for messages.
std::string NameOf(const std::vector<PlatformNetIfAddr>& entries, u32 index)
{
    for (const PlatformNetIfAddr& e : entries)
        if (e.mIndex == index)
            return e.mName;
    return index ? "index " + std::to_string(index) : "";
}

} // namespace

// The cases follow the order of choice: a name from the environment, a wired port with a link and
// an IPv6 address, the default route's interface if it is running, then the first running one.
// Cases about a single condition put the failing port ahead of the good one, so a search that
// missed the condition would stop too early.
TEST_F(LNetIfFake, FindDeviceInterfacePrefersAWiredPortWithCarrierAndIPv6)
{
    struct Case {
        const char* what;
        std::vector<FakeIf> machine;
        const char* ipv6Default; // interface of the default route, null none
        const char* chosen;      // TAVRIX_NET_INTERFACE, null unset
        std::string expected;    // "" no interface (index 0)
    } cases[] = {
        {"the wired port wins over the default route's Wi-Fi",
         {Loopback(), WiFi("wlan0", 2), Wired("eth0", 3)}, "wlan0", nullptr, "eth0"},
        {"only Wi-Fi running: the default route's interface", {Loopback(), Down("eth0", 2), WiFi("wlan0", 3)},
         "wlan0", nullptr, "wlan0"},
        {"only Wi-Fi running, no default route: the first running interface",
         {Loopback(), Down("eth0", 2), WiFi("wlan0", 3)}, nullptr, nullptr, "wlan0"},
        {"an unplugged cable is skipped although the port is marked running",
         {Loopback(), Unplugged("eth0", 2), Wired("eth1", 3)}, "eth0", nullptr, "eth1"},
        {"a loopback interface never qualifies", {Loopback()}, nullptr, nullptr, ""},
        {"a port without an IPv6 address is skipped",
         {Loopback(), IPv4Only(Wired("eth0", 2)), Wired("eth1", 3)}, nullptr, nullptr, "eth1"},
        {"a promiscuous bridge member is skipped, the bridge is taken",
         {Loopback(), With(Wired("eth0", 2), kRunning | kPlatformNetIfPromisc), Wired("br0", 3)},
         nullptr, nullptr, "br0"},
        {"a point-to-point link is skipped",
         {Loopback(), With(Wired("ptp0", 2), kRunning | kPlatformNetIfPointToPoint), Wired("eth0", 3)},
         nullptr, nullptr, "eth0"},
        {"without a carrier file the lower-up flag decides",
         {Loopback(), NoCarrierFile(With(Wired("eth0", 2), kRunning & ~kPlatformNetIfLowerUp)),
          NoCarrierFile(Wired("eth1", 3))},
         nullptr, nullptr, "eth1"},
        {"an interface that went away (index 0) does not qualify",
         {Loopback(), Wired("eth0", 0), Wired("eth1", 3)}, nullptr, nullptr, "eth1"},
        {"nothing running at all", {Loopback(), Down("eth0", 2), Down("wlan0", 3)}, "wlan0", nullptr, ""},
        {"the named interface is used", {Loopback(), Wired("eth0", 2), WiFi("wlan0", 3)}, nullptr, "wlan0",
         "wlan0"},
        {"the named interface is used even while it is down", {Loopback(), Wired("eth0", 2), Down("eth1", 3)},
         nullptr, "eth1", "eth1"},
        {"a name that is no interface is ignored", {Loopback(), Wired("eth0", 2)}, nullptr, "eth7", "eth0"},
        {"an empty name is no choice", {Loopback(), Wired("eth0", 2)}, nullptr, "", "eth0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The variable outlives a case, so a case without a name has to remove it or it would
        // inherit the previous one.
        if (c.chosen)
            setenv("TAVRIX_NET_INTERFACE", c.chosen, 1);
        else
            unsetenv("TAVRIX_NET_INTERFACE");
        std::vector<PlatformNetIfAddr> entries = Machine(c.machine, c.ipv6Default);
        LNetIfList list(entries);
        EXPECT_EQ(NameOf(entries, FindDeviceInterface(list)), c.expected);
    }
}

// Running is enough here and a link is not needed: the unplugged eth1 is chosen although its
// carrier file says 0. Without a usable default route the lowest index wins, not the list order:
// eth0 has 5 and eth1, listed after it, has 4, so eth1 is taken.
TEST_F(LNetIfFake, PrimaryInterfaceIsTheFirstRunningOneInTheServiceOrder)
{
    struct Case {
        const char* what;
        std::vector<FakeIf> machine;
        const char* ipv6Default;
        const char* ipv4Default;
        std::string expected;
    } cases[] = {
        {"the IPv6 default route wins over the IPv4 one",
         {Loopback(), Wired("eth0", 2), WiFi("wlan0", 3)}, "wlan0", "eth0", "wlan0"},
        {"the IPv4 default route when there is no IPv6 one", {Loopback(), WiFi("wlan0", 2), Wired("eth0", 3)},
         nullptr, "eth0", "eth0"},
        {"no default route: by index, loopback left out", {Loopback(), Down("eth0", 2), Unplugged("eth1", 3)},
         nullptr, nullptr, "eth1"},
        {"a default route's interface that is not running is passed over",
         {Loopback(), Down("wlan0", 2), Wired("eth0", 5), Wired("eth1", 4)}, "wlan0", nullptr, "eth1"},
        {"nothing running", {Loopback(), Down("eth0", 2)}, "eth0", "eth0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PlatformNetIfAddr> entries = Machine(c.machine, c.ipv6Default, c.ipv4Default);
        LNetIfList list(entries);
        EXPECT_EQ(NameOf(entries, PrimaryInterfaceIndex(list)), c.expected);
    }
}

// Each source gives a different result: the search eth0, the preferred name wlan0, the environment
// eth1. One list serves all the calls, so a changed name must take effect without building a new
// list.
TEST_F(LNetIfFake, TheEnvironmentOverridesThePreference)
{
    std::vector<PlatformNetIfAddr> entries =
        Machine({Loopback(), Wired("eth0", 2), WiFi("wlan0", 3), Wired("eth1", 4)});
    LNetIfList list(entries);
    EXPECT_EQ(NameOf(entries, FindDeviceInterface(list)), "eth0");

    LNetIfList::SetPreferredName(LStr("wlan0"));
    EXPECT_STREQ(LNetIfList::PreferredName().CStr(), "wlan0");
    EXPECT_STREQ(LNetIfList::ChosenName().CStr(), "wlan0");
    EXPECT_EQ(NameOf(entries, FindDeviceInterface(list)), "wlan0");

    setenv("TAVRIX_NET_INTERFACE", "eth1", 1);
    EXPECT_STREQ(LNetIfList::ChosenName().CStr(), "eth1");
    EXPECT_EQ(NameOf(entries, FindDeviceInterface(list)), "eth1");
    EXPECT_STREQ(LNetIfList::PreferredName().CStr(), "wlan0");

    // An empty variable counts as unset, so the preferred name applies again and not the search,
    // which would give eth0.
    setenv("TAVRIX_NET_INTERFACE", "", 1);
    EXPECT_EQ(NameOf(entries, FindDeviceInterface(list)), "wlan0");
}

TEST_F(LNetIfFake, TheCursorWalksEveryEntryAndTheQuestionsConcernTheCurrentOne)
{
    FakeIf wired = Wired("eth0", 2);
    wired.mAddr4 = 0x0A000005;  // 10.0.0.5/24
    FakeIf wifi = WiFi("wlan0", 3);
    wifi.mCarrier = "0";
    std::vector<PlatformNetIfAddr> entries = Machine({Loopback(), wired, wifi});
    // A second IPv4 address of eth0 without a broadcast address is not listed.
    ASSERT_EQ(entries[3].mFamily, kPlatformNetIPv4);
    PlatformNetIfAddr peerless = entries[3];
    peerless.mAddr4 = 0x0A000006;
    peerless.mHasPeer4 = false;
    // Position 4 is right behind eth0's first IPv4 entry, so the grouping by family holds; the
    // list grows from 7 to 8 entries.
    entries.insert(entries.begin() + 4, peerless);

    LNetIfList list(entries);
    // Before the first Next there is no current entry: the index is 0 and both questions answer
    // false.
    EXPECT_EQ(list.Entry(), nullptr);
    EXPECT_EQ(list.Index(), 0u);
    EXPECT_FALSE(IsEthernetInterface(list));
    EXPECT_FALSE(IsLinkActive(list));

    LArrayOf<IPv4AddrMask> addresses;
    std::vector<std::string> walked;
    std::vector<std::string> ethernet;
    while (list.Next()) {
        const PlatformNetIfAddr* e = list.Entry();
        ASSERT_NE(e, nullptr);
        walked.push_back(e->mName);
        EXPECT_EQ(list.Index(), e->mIndex);
        // eth0 has four entries: one link, two IPv4 and one IPv6. Asking at the IPv6 entry counts
        // an interface once and away from its link entry.
        if (IsEthernetInterface(list) && e->mFamily == kPlatformNetIPv6)
            ethernet.push_back(e->mName);
        // Called at all four entries of eth0, yet just the IPv4 entry with a broadcast address
        // adds one, hence the count of 1 below.
        if (list.Index() == 2)
            AppendIPv4AddrMask(list, addresses);
        EXPECT_EQ(IsLinkActive(list), e->mName != "wlan0");
    }
    // At the end Next stays false; it takes Rewind to start over.
    EXPECT_FALSE(list.Next());
    EXPECT_EQ(list.Entry(), nullptr);
    EXPECT_EQ(walked.size(), entries.size());
    // The IPv6 entries come after the link-level ones and are still known by their link type;
    // Wi-Fi is no Ethernet.
    EXPECT_EQ(ethernet, (std::vector<std::string>{"eth0"}));
    ASSERT_EQ(addresses.Count(), 1u);
    EXPECT_EQ(addresses[0].mAddress, 0x0A000005u);
    EXPECT_EQ(addresses[0].mNetmask, 0xFFFFFF00u);

    list.Rewind();
    ASSERT_TRUE(list.Next());
    // Compares addresses: Entry points at the list's own element, not at a copy.
    EXPECT_EQ(list.Entry(), &list.At(0));
}
