/*
 * Answers questions about network interfaces from two sources: the kernel's address list through
 * getifaddrs, and files below a root folder that can be changed. PlatformNetListAddresses converts
 * the list entry by entry with CopyEntry and then frees it, while the other queries build their
 * paths from Root() and parse small text files. PlatformNetServiceOrder joins both kinds of file
 * data, putting default-route interfaces before those found in the sysfs folder. The queries catch
 * exceptions and answer false, -1 or an empty list instead.
 */
#include "platform/PlatformNetInterfaces.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <memory>

#include <arpa/inet.h>
#include <dirent.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

// IFF_LOWER_UP lives in <linux/if.h>, which clashes with <net/if.h>.
constexpr unsigned kLinuxIffLowerUp = 0x10000;

// Route flags of <linux/route.h> and <linux/ipv6_route.h> (the same bits for both families).
constexpr uint32_t kRouteUp = 0x0001;
constexpr uint32_t kRouteReject = 0x0200;

// The string is a function-local static, so it is constructed on first use, even when that happens
// while other globals are still being initialised.
std::string& Root()
{
    static std::string root;
    return root;
}

// Bits are translated one by one and those without a table row are dropped. System flags 0x11043
// come out as up, broadcast, running, multicast and lower-up, while IFF_NOARP would vanish.
uint32_t MapFlags(unsigned flags)
{
    static constexpr struct {
        unsigned mSystem;
        uint32_t mOurs;
    } kMap[] = {
        {IFF_UP, kPlatformNetIfUp},
        {IFF_BROADCAST, kPlatformNetIfBroadcast},
        {IFF_LOOPBACK, kPlatformNetIfLoopback},
        {IFF_POINTOPOINT, kPlatformNetIfPointToPoint},
        {IFF_RUNNING, kPlatformNetIfRunning},
        {IFF_PROMISC, kPlatformNetIfPromisc},
        {IFF_MULTICAST, kPlatformNetIfMulticast},
        {kLinuxIffLowerUp, kPlatformNetIfLowerUp},
    };
    uint32_t out = 0;
    for (const auto& bit : kMap)
        if (flags & bit.mSystem)
            out |= bit.mOurs;
    return out;
}

bool IsUsableName(const char* name)
{
    if (!name)
        return false;
    // IFNAMSIZ counts the terminating zero, so a name of that length is already too long. The
    // slash and dot tests keep a name from leading to another folder once NetClassPath joins it
    // into a path.
    size_t length = std::strlen(name);
    if (length == 0 || length >= IFNAMSIZ || std::strchr(name, '/'))
        return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// The name goes into the path unchecked, so callers pass it through IsUsableName first. A null
// file gives the interface's own folder.
std::string NetClassPath(const char* name, const char* file)
{
    std::string path = Root() + "/sys/class/net/" + name;
    if (file) {
        path += '/';
        path += file;
    }
    return path;
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The first line of a small file, without its line end; false when it cannot be read.
bool ReadFirstLine(const std::string& path, std::string& line)
{
    // An empty file also gives false, since getline then reads nothing. A blank first line gives
    // true with an empty string, which ParseNumber refuses.
    std::ifstream in(path);
    if (!in || !std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// A whole field as a number of the base ("0x" allowed before hexadecimal digits).
bool ParseNumber(const std::string& text, int base, uint32_t& value)
{
    const char* p = text.data();
    const char* end = p + text.size();
    // from_chars does not accept a "0x" prefix, so it is skipped here: "0x1003" is read as 1003. A
    // bare "0x" is not skipped and fails, because parsing stops at the x before the end.
    if (base == 16 && end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    auto [next, ec] = std::from_chars(p, end, value, base);
    // The whole text must be used up, so "12a" fails in base 10, as does a value beyond 32 bits.
    return ec == std::errc() && next == end && p != end;
}

bool ReadNumberFile(const std::string& path, int base, uint32_t& value)
{
    std::string line;
    return ReadFirstLine(path, line) && ParseNumber(line, base, value);
}

bool IsLoopbackByFlags(const std::string& name)
{
    uint32_t flags = 0;
    // When the flags file cannot be read the answer is false, so PlatformNetServiceOrder keeps
    // such an interface.
    return ReadNumberFile(NetClassPath(name.c_str(), "flags"), 16, flags) && (flags & IFF_LOOPBACK);
}

// Splits a line at blanks and tabs into at most count fields; the number found.
int SplitFields(const std::string& line, std::string* fields, int count)
{
    int n = 0;
    size_t at = 0;
    while (n < count) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos)
            break;
        size_t end = line.find_first_of(" \t", at);
        fields[n++] = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // After the last field end is npos; the next search from there finds nothing and ends the
        // loop.
        at = end;
    }
    return n;
}

bool AllZeroHex(const std::string& field)
{
    return !field.empty() && field.find_first_not_of('0') == std::string::npos;
}

struct DefaultRoute {
    std::string mName;
    uint32_t mMetric;
};

// /proc/net/ipv6_route: destination, its prefix length, source, its prefix length, next hop,
// metric, reference count, use count, flags (all hexadecimal) and the interface name.
void ReadIPv6Defaults(std::vector<DefaultRoute>& out)
{
    // If the file is missing, the loop does not run and no route is added, which lets
    // DefaultRouteNames go on to IPv4.
    std::ifstream in(Root() + "/proc/net/ipv6_route");
    std::string line;
    while (std::getline(in, line)) {
        std::string f[10];
        int n = SplitFields(line, f, 10);
        uint32_t prefix = 0, metric = 0, flags = 0;
        // The destination has 32 hexadecimal digits, too many for ParseNumber, so it is tested as
        // text. Zero digits alone do not make a default route: ::/96 has them too, and only the
        // prefix length tells it apart.
        if (n < 10 || f[0].size() != 32 || !AllZeroHex(f[0]) || !ParseNumber(f[1], 16, prefix) ||
            !ParseNumber(f[5], 16, metric) || !ParseNumber(f[8], 16, flags))
            continue;
        if (prefix == 0 && (flags & kRouteUp) && !(flags & kRouteReject))
            out.push_back({f[9], metric});
    }
}

// /proc/net/route: a header line, then interface name, destination, gateway, flags (all
// hexadecimal), reference count, use count, metric (decimal), mask (hexadecimal) and more.
void ReadIPv4Defaults(std::vector<DefaultRoute>& out)
{
    std::ifstream in(Root() + "/proc/net/route");
    std::string line;
    while (std::getline(in, line)) {
        std::string f[8];
        int n = SplitFields(line, f, 8);
        uint32_t destination = 0, flags = 0, metric = 0, mask = 0;
        // The header line fails here on its words.
        if (n < 8 || !ParseNumber(f[1], 16, destination) || !ParseNumber(f[3], 16, flags) ||
            !ParseNumber(f[6], 10, metric) || !ParseNumber(f[7], 16, mask))
            continue;
        if (destination == 0 && mask == 0 && (flags & kRouteUp) && !(flags & kRouteReject))
            out.push_back({f[0], metric});
    }
}

void AppendOnce(std::vector<std::string>& names, const std::string& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

std::vector<std::string> DefaultRouteNames()
{
    std::vector<DefaultRoute> routes;
    ReadIPv6Defaults(routes);
    if (routes.empty())
        ReadIPv4Defaults(routes);
    // Sorting comes before the removal of repeats, so a name takes the place of its lowest metric:
    // eth0 at 600, wlan0 at 100 and eth0 at 50 give eth0, wlan0. The stable sort keeps file order
    // among equal metrics.
    std::stable_sort(routes.begin(), routes.end(),
                     [](const DefaultRoute& a, const DefaultRoute& b) { return a.mMetric < b.mMetric; });
    std::vector<std::string> names;
    for (const DefaultRoute& route : routes)
        if (IsUsableName(route.mName.c_str()))
            AppendOnce(names, route.mName);
    return names;
}

// The entry must have a name. Name and flags are copied before the address is looked at, so an
// entry without an address still carries them, with family kPlatformNetNone.
void CopyEntry(const ifaddrs& entry, PlatformNetIfAddr& out)
{
    out.mName = entry.ifa_name;
    out.mFlags = MapFlags(entry.ifa_flags);
    const sockaddr* address = entry.ifa_addr;
    if (!address)
        return;
    // The sockaddr of each family is copied out, not cast in place: the list promises no alignment.
    switch (address->sa_family) {
    case AF_INET: {
        sockaddr_in in4 {};
        std::memcpy(&in4, address, sizeof in4);
        out.mFamily = kPlatformNetIPv4;
        out.mAddr4 = ntohl(in4.sin_addr.s_addr);
        if (entry.ifa_netmask && entry.ifa_netmask->sa_family == AF_INET) {
            sockaddr_in mask {};
            std::memcpy(&mask, entry.ifa_netmask, sizeof mask);
            out.mMask4 = ntohl(mask.sin_addr.s_addr);
        }
        // Linux keeps the broadcast and the point-to-point peer address in one union, so this
        // single test covers both.
        out.mHasPeer4 = entry.ifa_broadaddr && entry.ifa_broadaddr->sa_family == AF_INET;
        break;
    }
    case AF_INET6: {
        sockaddr_in6 in6 {};
        std::memcpy(&in6, address, sizeof in6);
        out.mFamily = kPlatformNetIPv6;
        std::memcpy(out.mAddr6, &in6.sin6_addr, sizeof out.mAddr6);
        break;
    }
    case AF_PACKET: {
        sockaddr_ll link {};
        std::memcpy(&link, address, sizeof link);
        out.mFamily = kPlatformNetLink;
        out.mLinkType = link.sll_hatype;
        break;
    }
    default:
        break;
    }
}

} // namespace

void PlatformNetSetSystemRoot(const char* root)
{
    Root() = root ? root : "";
}

const std::string& PlatformNetSystemRoot()
{
    return Root();
}

bool PlatformNetListAddresses(std::vector<PlatformNetIfAddr>& out)
{
    out.clear();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool ok = true;
    // Copying strings and growing the vector can throw. Catching it here makes sure that
    // freeifaddrs is still reached, and a half-filled list is not handed out.
    try {
        for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            if (!entry->ifa_name)
                continue;
            PlatformNetIfAddr copy;
            CopyEntry(*entry, copy);
            // One lookup per interface: entries of one interface share the index.
            auto same = std::find_if(out.begin(), out.end(),
                                     [&](const PlatformNetIfAddr& e) { return e.mName == copy.mName; });
            // An index of 0 from a failed lookup is shared in the same way, so entries with one
            // name agree within a listing.
            copy.mIndex = same != out.end() ? same->mIndex : ::if_nametoindex(entry->ifa_name);
            out.push_back(std::move(copy));
        }
    } catch (...) {
        out.clear();
        ok = false;
    }
    ::freeifaddrs(list);
    return ok;
}

bool PlatformNetIsWireless(const char* name)
{
    if (!IsUsableName(name))
        return false;
    try {
        return PathExists(NetClassPath(name, "wireless")) || PathExists(NetClassPath(name, "phy80211"));
    } catch (...) {
        return false;
    }
}

int32_t PlatformNetCarrier(const char* name)
{
    if (!IsUsableName(name))
        return -1;
    try {
        uint32_t carrier = 0;
        // A failed read, text that is no number and a number above 1 all become -1, which keeps
        // "unknown" apart from 0, no carrier.
        if (!ReadNumberFile(NetClassPath(name, "carrier"), 10, carrier) || carrier > 1)
            return -1;
        return int32_t(carrier);
    } catch (...) {
        return -1;
    }
}

std::vector<std::string> PlatformNetDefaultRouteInterfaces()
{
    try {
        return DefaultRouteNames();
    } catch (...) {
        return {};
    }
}

std::vector<std::string> PlatformNetServiceOrder()
{
    try {
        // Route interfaces go in first and keep their metric order. One that has no folder in
        // sysfs still stays in the list.
        std::vector<std::string> order;
        for (const std::string& name : DefaultRouteNames())
            if (!IsLoopbackByFlags(name))
                order.push_back(name);

        struct Present {
            uint32_t mIndex;
            std::string mName;
        };
        std::vector<Present> present;
        std::string folder = Root() + "/sys/class/net";
        // The pointer closes the folder on every way out, including an exception. If the folder
        // cannot be opened, the result is just the route interfaces.
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
        if (dir) {
            while (const dirent* item = ::readdir(dir.get())) {
                if (!IsUsableName(item->d_name))
                    continue;
                std::string name = item->d_name;
                if (IsLoopbackByFlags(name))
                    continue;
                uint32_t index = 0;
                if (!ReadNumberFile(NetClassPath(item->d_name, "ifindex"), 10, index) || index == 0)
                    index = UINT32_MAX;
                present.push_back({index, std::move(name)});
            }
        }
        // readdir promises no order, so the name decides between equal indexes and the result is
        // repeatable.
        std::sort(present.begin(), present.end(), [](const Present& a, const Present& b) {
            return a.mIndex != b.mIndex ? a.mIndex < b.mIndex : a.mName < b.mName;
        });
        // Names already placed by a route are skipped. With a default route on wlan0 and lo, eth0
        // and wlan0 at indexes 1, 2 and 3, the result is wlan0, eth0.
        for (const Present& p : present)
            AppendOnce(order, p.mName);
        return order;
    } catch (...) {
        return {};
    }
}
