// The rules of the discovery table: how a sighting adds an entry, gives an entry a new address
// or a new serial number, and how entries go unseen at a new poll cycle without being removed.

#include "device/CDevStatusTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// fe80::N
struct Addr {
    u8 mBytes[16];
    explicit Addr(u8 n) : mBytes{0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, n} {}
};

// One step: a sighting of serial at fe80::address, or (address 0) the start of a poll cycle.
struct Step {
    const char* mSerial;
    u8 mAddress;
};
constexpr Step kNewCycle{nullptr, 0};

struct Entry {
    std::string mSerial;
    u8 mAddress;
    bool mSeen;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << "{\"" << e.mSerial << "\", fe80::" << int(e.mAddress) << ", "
               << (e.mSeen ? "seen" : "unseen") << "}";
}

std::vector<Entry> Entries(const CDevStatusTable& table)
{
    std::vector<Entry> out;
    for (u32 i = 0; i < table.Count(); ++i) {
        const CDevEntry& e = table.At(i);
        EXPECT_EQ(std::memcmp(e.mAddr, Addr(e.mAddr[15]).mBytes, 15), 0);
        out.push_back({e.mSerial.CStr(), e.mAddr[15], e.mSeen != 0});
    }
    return out;
}

std::vector<std::string> Serials(const CDevStatusTable& table)
{
    LStrArray serials;
    serials.InsertAt(0, LStr("kept"));  // appended to, not replaced
    table.CopySerialDevices(serials);
    std::vector<std::string> out;
    for (u32 i = 0; i < serials.Count(); ++i)
        out.push_back(serials.At(i).CStr());
    return out;
}

struct Case {
    const char* mName;
    std::vector<Step> mSteps;
    std::vector<Entry> mTable;             // afterwards, in order
    std::vector<std::string> mListed;      // CopySerialDevices after "kept"
};

// The expectations follow the rules: entries are tried in order of first sighting, each first
// by serial (it then takes the address) and then by address (it then takes the serial).
const Case kCases[] = {
    {"two devices are listed in order of first sighting",
     {{"B-2", 2}, {"A-1", 1}, {"B-2", 2}},
     {{"B-2", 2, true}, {"A-1", 1, true}},
     {"kept", "B-2", "A-1"}},
    {"a device that moves keeps its entry with the new address",
     {{"A-1", 1}, {"B-2", 2}, kNewCycle, {"A-1", 3}},
     {{"A-1", 3, true}, {"B-2", 2, false}},
     {"kept", "A-1"}},
    {"a new serial at a known address replaces the entry's serial",
     {{"A-1", 1}, kNewCycle, {"A-9", 1}},
     {{"A-9", 1, true}},
     {"kept", "A-9"}},
    {"an entry is matched by serial or address before the next entry is tried",
     {{"A-1", 1}, {"B-2", 2}, {"B-2", 1}},
     {{"B-2", 1, true}, {"B-2", 2, true}},
     {"kept", "B-2", "B-2"}},
    {"a new cycle keeps every entry unseen",
     {{"A-1", 1}, {"B-2", 2}, kNewCycle},
     {{"A-1", 1, false}, {"B-2", 2, false}},
     {"kept"}},
    {"a device that answers again is seen in its old place",
     {{"A-1", 1}, {"B-2", 2}, kNewCycle, {"B-2", 2}, kNewCycle, {"B-2", 2}, {"A-1", 1}},
     {{"A-1", 1, true}, {"B-2", 2, true}},
     {"kept", "A-1", "B-2"}},
    {"an empty serial makes an entry that is not listed",
     {{"", 1}},
     {{"", 1, true}},
     {"kept"}},
    {"serials compare exactly",
     {{"a-1", 1}, {"A-1", 2}},
     {{"a-1", 1, true}, {"A-1", 2, true}},
     {"kept", "a-1", "A-1"}},
};

TEST(CDevStatusTable, SightingsAddMoveAndRenameEntriesAndNewCyclesOnlyClearTheSeenMarks)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mName);
        CDevStatusTable table;
        for (const Step& s : c.mSteps) {
            if (!s.mSerial) {
                table.ClearSeen();
            } else {
                EXPECT_TRUE(table.Update(LStr(s.mSerial), Addr(s.mAddress).mBytes));
            }
        }
        EXPECT_EQ(Entries(table), c.mTable);
        EXPECT_EQ(Serials(table), c.mListed);
        EXPECT_EQ(table.HasSerialDevice(), c.mListed.size() > 1);
    }
}

TEST(CDevStatusTable, FindAddressGivesTheFirstEntryOfTheSerialSeenOrNot)
{
    CDevStatusTable table;
    table.Update(LStr("A-1"), Addr(1).mBytes);
    table.Update(LStr(""), Addr(2).mBytes);
    table.ClearSeen();
    table.Update(LStr("B-2"), Addr(3).mBytes);

    struct Want {
        const char* mSerial;
        bool mFound;
        u8 mAddress;
    };
    const Want wants[] = {{"A-1", true, 1}, {"B-2", true, 3}, {"", true, 2},
                          {"a-1", false, 0}, {"A-", false, 0}, {"A-1 ", false, 0}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.mSerial);
        u8 address[16];
        std::memset(address, 0xAA, sizeof address);
        ASSERT_EQ(table.FindAddress(LStr(w.mSerial), address), w.mFound);
        if (w.mFound) {
            EXPECT_EQ(std::memcmp(address, Addr(w.mAddress).mBytes, 16), 0);
        }
    }
}

}  // namespace
