/*
 * Picks an interface index out of a list of address entries, in which one interface may appear
 * several times, once for each of its addresses. Facts about an interface are therefore looked up
 * by its name across the list: an address entry is judged by the type found in the link-level
 * entry of the same name. The choosing functions walk the list by index and leave the cursor
 * alone, while the small predicates look at the entry under the cursor. The preferred name is one
 * value for the whole process, separate from the lists.
 */
#include "device/LNetIfList.h"

#include "foundation/StrHelpers.h"

#include <cstdlib>
#include <utility>

namespace {

// Interfaces that cannot reach a device on the local link.
constexpr u32 kExcludedFlags = kPlatformNetIfLoopback | kPlatformNetIfPointToPoint | kPlatformNetIfPromisc;

// A local static is built on first use, so the setter and getters do not depend on the order in
// which statics of different files are initialized.
LStr& PreferredNameStore()
{
    static LStr name;
    return name;
}

// The list's link-level entry of the interface says Ethernet, and it is not Wi-Fi.
bool IsEthernetName(const LNetIfList& list, const std::string& name)
{
    for (u32 i = 0; i < list.Count(); ++i) {
        const PlatformNetIfAddr& e = list.At(i);
        if (e.mFamily == kPlatformNetLink && e.mName == name)
            return e.mLinkType == kPlatformNetLinkEthernet && !PlatformNetIsWireless(name.c_str());
    }
    return false;
}

bool HasCarrier(const PlatformNetIfAddr& e)
{
    // An answer of 0 or more is final: 0 means no carrier even when the flag is set. A negative
    // answer alone leads on to the flag.
    int32_t carrier = PlatformNetCarrier(e.mName.c_str());
    if (carrier >= 0)
        return carrier == 1;
    return (e.mFlags & kPlatformNetIfLowerUp) != 0;
}

// The index of the first entry of the named interface; 0 when the list has none.
u32 IndexOfName(const LNetIfList& list, const char* name)
{
    for (u32 i = 0; i < list.Count(); ++i)
        if (list.At(i).mIndex != 0 && StrEq(list.At(i).mName.c_str(), name))
            return list.At(i).mIndex;
    return 0;
}

} // namespace

LNetIfList::LNetIfList()
{
    PlatformNetListAddresses(mEntries);
}

LNetIfList::LNetIfList(std::vector<PlatformNetIfAddr> entries) : mEntries(std::move(entries)) {}

bool LNetIfList::Next()
{
    // At the end the cursor stays at the size, so further calls keep answering false. With two
    // entries it goes from kNone to 0, 1, 2 and then remains at 2.
    if (mCurrent == kNone)
        mCurrent = 0;
    else if (mCurrent < mEntries.size())
        ++mCurrent;
    return mCurrent < mEntries.size();
}

const PlatformNetIfAddr* LNetIfList::Entry() const
{
    return mCurrent < mEntries.size() ? &mEntries[mCurrent] : nullptr;
}

u32 LNetIfList::Index() const
{
    const PlatformNetIfAddr* e = Entry();
    return e ? e->mIndex : 0;
}

void LNetIfList::SetPreferredName(const LStr& name)
{
    PreferredNameStore() = name;
}

LStr LNetIfList::PreferredName()
{
    return PreferredNameStore();
}

LStr LNetIfList::ChosenName()
{
    const char* fromEnvironment = std::getenv("TAVRIX_NET_INTERFACE");
    if (!StrIsEmpty(fromEnvironment))
        return LStr(fromEnvironment);
    return PreferredNameStore();
}

bool IsEthernetInterface(const LNetIfList& list)
{
    const PlatformNetIfAddr* e = list.Entry();
    return e && IsEthernetName(list, e->mName);
}

bool AppendIPv4AddrMask(const LNetIfList& list, LArrayOf<IPv4AddrMask>& array)
{
    const PlatformNetIfAddr* e = list.Entry();
    if (!e || e->mFamily != kPlatformNetIPv4 || !e->mHasPeer4)
        return false;
    return array.AppendOne(IPv4AddrMask{e->mAddr4, e->mMask4});
}

bool IsLinkActive(const LNetIfList& list)
{
    const PlatformNetIfAddr* e = list.Entry();
    return e && HasCarrier(*e);
}

u32 PrimaryInterfaceIndex(const LNetIfList& list)
{
    // The service order is the outer loop, so it outranks the order of the list: with services b,
    // a and list entries a, b, both running, the index of b is returned.
    for (const std::string& name : PlatformNetServiceOrder()) {
        for (u32 i = 0; i < list.Count(); ++i) {
            const PlatformNetIfAddr& e = list.At(i);
            if (e.mName == name && (e.mFlags & kPlatformNetIfRunning) && e.mIndex != 0)
                return e.mIndex;
        }
    }
    return 0;
}

u32 PrimaryInterfaceIndex()
{
    LNetIfList list;
    return PrimaryInterfaceIndex(list);
}

u32 FindDeviceInterface(const LNetIfList& list)
{
    LStr chosen = LNetIfList::ChosenName();
    if (!chosen.IsEmpty()) {
        // A named interface is taken as it is, without a look at its type, carrier or running
        // flag. A name that is not in the list is no error; the automatic choice below goes on.
        if (u32 index = IndexOfName(list, chosen.CStr()))
            return index;
    }
    u32 primary = PrimaryInterfaceIndex(list);
    for (u32 i = 0; i < list.Count(); ++i) {
        const PlatformNetIfAddr& e = list.At(i);
        // Index 0 is passed over because 0 is the answer for no interface.
        if (e.mFamily != kPlatformNetIPv6 || !(e.mFlags & kPlatformNetIfRunning) ||
            (e.mFlags & kExcludedFlags) || e.mIndex == 0)
            continue;
        if (IsEthernetName(list, e.mName) && HasCarrier(e))
            return e.mIndex;
    }
    return primary;
}

u32 FindDeviceInterface()
{
    LNetIfList list;
    return FindDeviceInterface(list);
}
