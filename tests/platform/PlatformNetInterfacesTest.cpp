/*
 * Checks how default routes, interface order, carrier and Wi-Fi state are read from the kernel's
 * text files, using a temporary tree in their place. A test writes route tables and interface
 * folders below that tree, and the functions under test read them through the root set with
 * PlatformNetSetSystemRoot. That root is shared by the whole process, so the fixture sets it
 * before each test and resets it afterwards. The last test leaves the tree aside and asks the
 * running system for its addresses.
 */
#include "platform/PlatformNetInterfaces.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lines as the kernel writes them (a Debian machine with one wired interface): the default
// route via eth0, the local table's "unreachable" default via lo, and routes that are not
// defaults.
const char* const kMachineIPv6Routes =
    "fd000000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth0\n"
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 00000100 00000002 00000000 00000001     eth0\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n"
    "00000000000000000000000000000001 80 00000000000000000000000000000000 00 00000000000000000000000000000000 00000000 00000011 00000000 80200001       lo\n"
    "ff000000000000000000000000000000 08 00000000000000000000000000000000 00 00000000000000000000000000000000 00000100 00000003 00000000 00000001     eth0\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
// A table whose one default entry is the unreachable one via lo. It must count as having no IPv6
// default, so that the IPv4 table is consulted.
const char* const kOnlyUnreachableIPv6 =
    "00000000000000000000000000000001 80 00000000000000000000000000000000 00 00000000000000000000000000000000 00000000 00000011 00000000 80200001       lo\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
// The IPv4 table starts with this title line, while the IPv6 table has none, so the two need
// different handling of their first line.
const std::string kIPv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Builds a default route: destination all zeros with prefix length 00. The metric is hexadecimal
// text, so "00000064" is 100 and "00000400" is 1024.
std::string V6Default(const char* dev, const char* metric, const char* flags = "00000003")
{
    return std::string("00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                       "fe800000000000000000000000000001 ") +
           metric + " 00000001 00000000 " + flags + " " + dev + "\n";
}

std::string V4Route(const char* dev, const char* destination, const char* flags, const char* metric,
                    const char* mask)
{
    return std::string(dev) + "\t" + destination + "\t010200C0\t" + flags + "\t0\t0\t" + metric + "\t" +
           mask + "\t0\t0\t0\n";
}

// A temporary folder that stands for the root of the kernel's files.
class PlatformNetFakeTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        mRoot = fs::temp_directory_path() / ("tavrix-netif-" + std::to_string(random()));
        // create_directories returns true only if it made the folder, so a name that is already
        // taken fails the test instead of mixing in old files.
        ASSERT_TRUE(fs::create_directories(mRoot / "proc/net"));
        fs::create_directories(mRoot / "sys/class/net");
        PlatformNetSetSystemRoot(mRoot.c_str());
    }
    void TearDown() override
    {
        // The root outlives the fixture object, so it is reset before the folder it names is
        // deleted.
        PlatformNetSetSystemRoot("");
        // With an error code the removal reports a failure instead of throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }

    // Creates missing parent folders and replaces an existing file. The temporary stream closes at
    // the end of its statement, so the text is on disk before the next query reads it.
    void Write(const std::string& relative, const std::string& text)
    {
        fs::path path = mRoot / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // One interface folder of /sys/class/net; flags in hexadecimal as the kernel writes them.
    void Interface(const char* name, const char* index, const char* flags = "0x1003")
    {
        std::string folder = std::string("sys/class/net/") + name;
        fs::create_directories(mRoot / folder);
        // A null index leaves the ifindex file out, which stands for an interface whose index
        // cannot be read.
        if (index)
            Write(folder + "/ifindex", std::string(index) + "\n");
        Write(folder + "/flags", std::string(flags) + "\n");
    }

    fs::path mRoot;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(PlatformNetFakeTree, DefaultRoutesPreferIPv6AndOrderByMetric)
{
    // Each case gives the two tables and the names expected in order. In the metric case eth1 and
    // eth0 both have 100 and keep their file order, while wlan0 with 1024 comes last although its
    // line is first. The IPv4 table matters only when the IPv6 one yields no usable default.
    struct Case {
        const char* what;
        std::string ipv6;  // "-" no file
        std::string ipv4;  // "-" no file
        Names expected;
    } cases[] = {
        {"a real table: the unreachable default via lo does not count", kMachineIPv6Routes, "-", {"eth0"}},
        {"lower metric first, equal metrics in file order",
         V6Default("wlan0", "00000400") + V6Default("eth1", "00000064") + V6Default("eth0", "00000064"), "-",
         {"eth1", "eth0", "wlan0"}},
        {"one interface with two default routes is named once",
         V6Default("eth0", "00000400") + V6Default("eth0", "00000100"), "-", {"eth0"}},
        {"an IPv6 default hides the IPv4 ones", V6Default("wlan0", "00000400"),
         kIPv4Header + V4Route("eth0", "00000000", "0003", "0", "00000000"), {"wlan0"}},
        {"no IPv6 default: the IPv4 defaults, lowest metric first", kOnlyUnreachableIPv6,
         kIPv4Header + V4Route("wlan0", "00000000", "0003", "600", "00000000") +
             V4Route("eth0", "000200C0", "0001", "0", "00FFFFFF") +
             V4Route("eth0", "00000000", "0003", "100", "00000000"),
         {"eth0", "wlan0"}},
        {"no IPv6 file at all", "-", kIPv4Header + V4Route("eth0", "00000000", "0003", "0", "00000000"),
         {"eth0"}},
        // A VPN's 0.0.0.0/1 covers half the addresses but is no default route.
        {"a route to 0.0.0.0/1 is not a default", "-",
         kIPv4Header + V4Route("tun0", "00000000", "0001", "0", "00000080"), {}},
        {"routes that are down or reject do not count",
         V6Default("eth0", "00000001", "00000000") + V6Default("eth1", "00000001", "00000201"),
         kIPv4Header + V4Route("eth2", "00000000", "0000", "0", "00000000") +
             V4Route("eth3", "00000000", "0201", "0", "00000000"),
         {}},
        {"malformed lines are skipped, later lines still count",
         "00000000000000000000000000000000 00 00000000\n" + V6Default("eth9", "zz") + "\n" +
             V6Default("eth0", "00000400"),
         "-", {"eth0"}},
        {"malformed IPv4 lines are skipped", "-",
         kIPv4Header + "eth9\t00000000\n" + V4Route("eth8", "00000000", "0003", "1x", "00000000") +
             V4Route("eth0", "00000000", "0003", "5", "00000000"),
         {"eth0"}},
        {"no files", "-", "-", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files go before each case; otherwise a case marked "-" would read the table left by
        // the one before it.
        fs::remove(mRoot / "proc/net/ipv6_route");
        fs::remove(mRoot / "proc/net/route");
        if (c.ipv6 != "-")
            Write("proc/net/ipv6_route", c.ipv6);
        if (c.ipv4 != "-")
            Write("proc/net/route", c.ipv4);
        EXPECT_EQ(PlatformNetDefaultRouteInterfaces(), c.expected);
    }
}

TEST_F(PlatformNetFakeTree, ServiceOrderPutsTheDefaultRouteFirstThenTheOthersByIndex)
{
    // The loopback interface must not appear in the order, although the table below gives it the
    // default route with the lowest metric.
    Interface("lo", "1", "0x9");
    Interface("eth0", "2", "0x1003");
    Interface("wlan0", "3", "0x1003");
    Interface("veth9", "4", "0x1002");  // down interfaces are listed too
    Interface("enx00", "10");           // index 10 after 4: numbers, not texts
    Interface("br-odd", nullptr);       // no index to read: last
    Write("proc/net/ipv6_route", V6Default("wlan0", "00000400") + V6Default("lo", "00000001"));
    // wlan0 leads because it holds the default route. The others follow by index 2, 4 and 10, and
    // br-odd without an index closes the list. A comparison as text would put "10" before "2".
    EXPECT_EQ(PlatformNetServiceOrder(), (Names{"wlan0", "eth0", "veth9", "enx00", "br-odd"}));

    // A default route's interface that sysfs does not list still comes first.
    Write("proc/net/ipv6_route", V6Default("ppp7", "00000400"));
    // wlan0 has lost its default route and falls back to its place by index. The new table takes
    // effect at once, so the result may not be kept from one call to the next.
    EXPECT_EQ(PlatformNetServiceOrder(), (Names{"ppp7", "eth0", "wlan0", "veth9", "enx00", "br-odd"}));

    // An empty IPv6 table and no IPv4 file leave no default route, so the index alone decides.
    Write("proc/net/ipv6_route", "");
    EXPECT_EQ(PlatformNetServiceOrder(), (Names{"eth0", "wlan0", "veth9", "enx00", "br-odd"}));
}

TEST_F(PlatformNetFakeTree, CarrierAndWiFiComeFromTheInterfaceFolder)
{
    // Carrier has three answers: 1 for a link, 0 for none and -1 for unknown. Only the exact
    // digits 0 and 1 count, with or without the line end; other text, an empty file and a missing
    // file give -1.
    struct Case {
        const char* carrier;  // null: no file
        int32_t expected;
    } cases[] = {
        {"1\n", 1}, {"0\n", 0}, {"1", 1}, {"", -1}, {"2\n", -1}, {"up\n", -1}, {"-1\n", -1}, {nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carrier ? c.carrier : "(no file)");
        // The folder is rebuilt for each case, so that the null case does not find the carrier
        // file of an earlier one.
        fs::remove_all(mRoot / "sys/class/net/eth0");
        Interface("eth0", "2");
        if (c.carrier)
            Write("sys/class/net/eth0/carrier", c.carrier);
        EXPECT_EQ(PlatformNetCarrier("eth0"), c.expected);
    }

    // Either of two marks makes an interface wireless: a "wireless" folder, as for wlan0, or a
    // "phy80211" link, as for wlp2s0. Each interface gets just one mark, so that both ways are
    // tested on their own.
    Interface("wlan0", "3");
    fs::create_directories(mRoot / "sys/class/net/wlan0/wireless");
    Interface("wlp2s0", "4");
    fs::create_directories(mRoot / "sys/class/net/phy0");
    fs::create_directory_symlink(mRoot / "sys/class/net/phy0", mRoot / "sys/class/net/wlp2s0/phy80211");
    EXPECT_TRUE(PlatformNetIsWireless("wlan0"));
    EXPECT_TRUE(PlatformNetIsWireless("wlp2s0"));
    EXPECT_FALSE(PlatformNetIsWireless("eth0"));
    EXPECT_FALSE(PlatformNetIsWireless("absent0"));
    EXPECT_EQ(PlatformNetCarrier("absent0"), -1);
}

TEST_F(PlatformNetFakeTree, NamesThatAreNoInterfaceNamesReadNoFile)
{
    // Files that a name used as a path would reach outside the interface folders.
    Write("sys/class/carrier", "1\n");
    // Each bait lies where a name pasted into a path would lead: ".." to sys/class, "../x" to
    // sys/class/x, and ".", "" and "eth0/.." to sys/class/net. They all say 1 or hold a wireless
    // folder, so a name let through would change the answer.
    Write("sys/class/x/carrier", "1\n");
    Write("sys/class/net/carrier", "1\n");
    fs::create_directories(mRoot / "sys/class/wireless");
    fs::create_directories(mRoot / "sys/class/x/wireless");
    fs::create_directories(mRoot / "sys/class/net/wireless");
    // This folder must exist, or "eth0/.." would fail to resolve and prove nothing about the name
    // check.
    Interface("eth0", "2");
    Write("sys/class/net/eth0/carrier", "1\n");
    for (const char* name : {"..", "../x", ".", "", "eth0/.."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PlatformNetCarrier(name), -1);
        EXPECT_FALSE(PlatformNetIsWireless(name));
    }
    EXPECT_EQ(PlatformNetCarrier(nullptr), -1);
    EXPECT_FALSE(PlatformNetIsWireless(nullptr));
    // The counter-check: a proper name still reads its file in the same tree.
    EXPECT_EQ(PlatformNetCarrier("eth0"), 1);
    // A default route naming a path is dropped as well.
    Write("proc/net/ipv6_route", V6Default("../x", "00000001") + V6Default("eth0", "00000002"));
    // The path has the lower metric, so it would stand first if it were kept.
    EXPECT_EQ(PlatformNetDefaultRouteInterfaces(), (Names{"eth0"}));
}

// Reads the running system's list (no traffic): the loopback interface is always there.
TEST(PlatformNetSystem, TheAddressListHoldsTheLoopbackInterface)
{
    std::vector<PlatformNetIfAddr> list;
    ASSERT_TRUE(PlatformNetListAddresses(list));
    // One interface can have several entries, one for the link and one for each address, so the
    // loop looks at each entry named lo by its family.
    bool sawLink = false;
    for (const PlatformNetIfAddr& e : list) {
        if (e.mName != "lo")
            continue;
        // The system numbers interfaces from 1; index 0 means no interface.
        EXPECT_NE(e.mIndex, 0u);
        EXPECT_TRUE(e.mFlags & kPlatformNetIfLoopback);
        if (e.mFamily == kPlatformNetLink) {
            sawLink = true;
            EXPECT_EQ(e.mLinkType, kPlatformNetLinkLoopback);
        }
        if (e.mFamily == kPlatformNetIPv4) {
            // Host byte order: 127.0.0.1/8.
            EXPECT_EQ(e.mAddr4, 0x7F000001u);
            EXPECT_EQ(e.mMask4, 0xFF000000u);
        }
    }
    // The link entry is required, while an IPv4 entry is checked only if there is one, so the test
    // also passes on a system without IPv4 on lo.
    EXPECT_TRUE(sawLink);
}
