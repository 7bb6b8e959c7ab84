// The interface choice on a real kernel. in_netns.sh runs this program inside a network
// namespace of its own (lo, and the veth pair tvxa0 and tvxb0 described there), once with
// TAVRIX_NETNS_PHASE=plugged and once with TAVRIX_NETNS_PHASE=unplugged; run any other way,
// every test is skipped.

#include "device/LNetIfList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool InPhase(const char* phase)
{
    const char* now = std::getenv("TAVRIX_NETNS_PHASE");
    return now && std::string(now) == phase;
}

#define REQUIRE_PHASE(phase)                                                                  \
    do {                                                                                      \
        if (!InPhase(phase))                                                                  \
            GTEST_SKIP() << "runs only inside the namespace of in_netns.sh (phase " phase ")"; \
    } while (0)

// The index as sysfs has it, a source independent of the address list.
u32 SysfsIndex(const char* name)
{
    std::ifstream in(std::string("/sys/class/net/") + name + "/ifindex");
    u32 index = 0;
    in >> index;
    return index;
}

class LNetIfNamespace : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("TAVRIX_NET_INTERFACE");
        mA = SysfsIndex("tvxa0");
        mB = SysfsIndex("tvxb0");
    }
    void TearDown() override { unsetenv("TAVRIX_NET_INTERFACE"); }

    u32 mA = 0, mB = 0;
};

} // namespace

TEST_F(LNetIfNamespace, TheWiredPortWithAnIPv6AddressCarriesDeviceTraffic)
{
    REQUIRE_PHASE("plugged");
    ASSERT_NE(mA, 0u);
    ASSERT_NE(mB, 0u);
    // lo is running and has ::1, tvxb0 has no IPv6 address: only tvxa0 qualifies.
    EXPECT_EQ(FindDeviceInterface(), mA);
    // The IPv6 default route (tvxb0) comes before the IPv4 one (tvxa0).
    EXPECT_EQ(PrimaryInterfaceIndex(), mB);

    setenv("TAVRIX_NET_INTERFACE", "tvxb0", 1);
    EXPECT_EQ(FindDeviceInterface(), mB);
    setenv("TAVRIX_NET_INTERFACE", "tvxq9", 1);
    EXPECT_EQ(FindDeviceInterface(), mA);
}

TEST_F(LNetIfNamespace, TheKernelsListReadsAsTheNamespaceWasMade)
{
    REQUIRE_PHASE("plugged");
    LNetIfList list;
    LArrayOf<IPv4AddrMask> addresses;
    bool sawA6 = false, sawLo6 = false;
    while (list.Next()) {
        const PlatformNetIfAddr& e = *list.Entry();
        SCOPED_TRACE(e.mName);
        if (e.mName == "tvxa0") {
            EXPECT_EQ(list.Index(), mA);
            EXPECT_TRUE(IsEthernetInterface(list));
            EXPECT_TRUE(IsLinkActive(list));
            EXPECT_TRUE(e.mFlags & kPlatformNetIfRunning);
            AppendIPv4AddrMask(list, addresses);
            if (e.mFamily == kPlatformNetIPv6) {
                sawA6 = true;
                static const u8 kFe80A[16] = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A};
                EXPECT_EQ(std::string(e.mAddr6, e.mAddr6 + 16), std::string(kFe80A, kFe80A + 16));
            }
        } else if (e.mName == "lo") {
            EXPECT_FALSE(IsEthernetInterface(list));
            EXPECT_TRUE(e.mFlags & kPlatformNetIfLoopback);
            sawLo6 = sawLo6 || e.mFamily == kPlatformNetIPv6;
        }
    }
    EXPECT_TRUE(sawA6);
    EXPECT_TRUE(sawLo6);  // so the loopback interface was there to be refused
    ASSERT_EQ(addresses.Count(), 1u);
    EXPECT_EQ(addresses[0].mAddress, 0x0A4D0001u);  // 10.77.0.1
    EXPECT_EQ(addresses[0].mNetmask, 0xFFFFFF00u);
}

TEST_F(LNetIfNamespace, AnUnpluggedCableLeavesNoInterface)
{
    REQUIRE_PHASE("unplugged");
    LNetIfList list;
    bool sawA = false;
    while (list.Next()) {
        if (list.Entry()->mName != "tvxa0")
            continue;
        sawA = true;
        EXPECT_TRUE(IsEthernetInterface(list));
        EXPECT_FALSE(IsLinkActive(list));
    }
    EXPECT_TRUE(sawA);
    // tvxa0 still has its IPv6 address but no carrier, tvxb0 is down, lo never counts.
    EXPECT_EQ(FindDeviceInterface(), 0u);
    EXPECT_EQ(PrimaryInterfaceIndex(), 0u);
    // A named interface is used all the same.
    setenv("TAVRIX_NET_INTERFACE", "tvxa0", 1);
    EXPECT_EQ(FindDeviceInterface(), mA);
}
