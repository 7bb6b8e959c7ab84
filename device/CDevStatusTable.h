#pragma once

// The table of the devices that discovery has seen: serial number, IPv6 address and whether the
// device answered in the current poll cycle, in order of first sighting. Entries are never
// removed; a device that stops answering keeps its entry, unseen, until it answers again.
//
// Only sightings of hosts that proved to be devices may be given to Update: it moves serial
// numbers between addresses as it is told. Main thread only.

#include "foundation/LArray.h"
#include "foundation/LStr.h"
#include "foundation/LStrArray.h"
#include "foundation/LTypes.h"

struct CDevEntry {
    LStr mSerial;
    u8 mAddr[16];  // IPv6, network order
    u8 mSeen;      // answered in the current poll cycle
};

class CDevStatusTable {
public:
    CDevStatusTable() = default;
    ~CDevStatusTable();  // deletes every entry
    CDevStatusTable(const CDevStatusTable&) = delete;
    CDevStatusTable& operator=(const CDevStatusTable&) = delete;

    // A device answered from address with serial. The entries are tried in order; for each,
    // an equal serial gives it the address, else an equal address gives it the serial; the
    // first that matches is marked seen. None: a new seen entry at the end. False only when
    // out of memory.
    bool Update(const LStr& serial, const u8 (&address)[16]);
    // The start of a poll cycle: no entry is seen.
    void ClearSeen();

    // Some entry is seen and has a serial.
    bool HasSerialDevice() const;
    // Appends the serial of every entry that is seen and has a serial, in table order.
    void CopySerialDevices(LStrArray& serials) const;
    // The address of the first entry whose serial is exactly serial, seen or not.
    bool FindAddress(const LStr& serial, u8 (&address)[16]) const;

    u32 Count() const { return mEntries.Count(); }
    // i < Count().
    const CDevEntry& At(u32 i) const { return *mEntries[i]; }

private:
    LArrayOf<CDevEntry*> mEntries;  // the entries are owned
};
