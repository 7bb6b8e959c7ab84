/*
 * Keeps one heap-allocated entry per sighted device in an array that is searched linearly. Update
 * and ClearSeen maintain the seen marks, on which the two serial queries depend, while FindAddress
 * ignores them. Entries are only appended, so indexes stay valid for the table's life.
 */
#include "device/CDevStatusTable.h"

#include <cstring>
#include <new>

CDevStatusTable::~CDevStatusTable()
{
    for (u32 i = 0; i < mEntries.Count(); ++i)
        delete mEntries[i];
}

bool CDevStatusTable::Update(const LStr& serial, const u8 (&address)[16])
{
    for (u32 i = 0; i < mEntries.Count(); ++i) {
        CDevEntry& e = *mEntries[i];
        // With A at address x in the table, an update of A from y moves the entry to y, while one
        // of B from x renames it to B.
        if (LStr::Equals(e.mSerial, serial)) {
            std::memcpy(e.mAddr, address, sizeof e.mAddr);
            e.mSeen = 1;
            return true;
        }
        if (std::memcmp(e.mAddr, address, sizeof e.mAddr) == 0) {
            e.mSerial = serial;
            e.mSeen = 1;
            return true;
        }
    }
    auto* e = new (std::nothrow) CDevEntry{serial, {}, 1};
    if (!e)
        return false;
    std::memcpy(e->mAddr, address, sizeof e->mAddr);
    // The array did not take the entry, so it is freed here.
    if (!mEntries.AppendOne(e)) {
        delete e;
        return false;
    }
    return true;
}

void CDevStatusTable::ClearSeen()
{
    for (u32 i = 0; i < mEntries.Count(); ++i)
        mEntries[i]->mSeen = 0;
}

bool CDevStatusTable::HasSerialDevice() const
{
    for (u32 i = 0; i < mEntries.Count(); ++i) {
        if (mEntries[i]->mSeen && !mEntries[i]->mSerial.IsEmpty())
            return true;
    }
    return false;
}

void CDevStatusTable::CopySerialDevices(LStrArray& serials) const
{
    for (u32 i = 0; i < mEntries.Count(); ++i) {
        if (mEntries[i]->mSeen && !mEntries[i]->mSerial.IsEmpty())
            serials.InsertAt(serials.Count(), mEntries[i]->mSerial);
    }
}

bool CDevStatusTable::FindAddress(const LStr& serial, u8 (&address)[16]) const
{
    for (u32 i = 0; i < mEntries.Count(); ++i) {
        if (LStr::Equals(mEntries[i]->mSerial, serial)) {
            std::memcpy(address, mEntries[i]->mAddr, sizeof address);
            return true;
        }
    }
    // The caller's address is left unwritten when no entry matches.
    return false;
}
