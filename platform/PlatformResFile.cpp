/*
 * Keeps a resource file in memory as one block and looks entries up in it without unpacking them.
 * Open and OpenBytes each fill a block from malloc and hand it to Adopt, which keeps it only if
 * Check accepts it. Check tests the offsets, lengths and sort orders once, and the lookups then
 * rely on them without testing again. Find searches the index by type and number; FindNamed
 * searches the name order by type and name. Results point into the block, so they end with Close,
 * the next Open or OpenBytes, or the destructor.
 */
#include "platform/PlatformResFile.h"

#include "platform/PlatformResFileFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Most significant byte first, whatever the host's order, and p needs no alignment: 00 00 01 02
// gives 258.
uint32_t Get32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
           uint32_t(p[3]);
}

uint32_t Get16(const uint8_t* p)
{
    return (uint32_t(p[0]) << 8) | uint32_t(p[1]);
}

// The fields of one index entry.
struct RawEntry {
    // Points into the block and is not owned. The accessors read without a bounds check, so the
    // entry must lie inside the block.
    const uint8_t* mAt;
    uint32_t Type() const { return Get32(mAt + kResEntryTypeAt); }
    uint32_t Number() const { return Get32(mAt + kResEntryNumberAt); }
    uint32_t NameOffset() const { return Get32(mAt + kResEntryNameOffsetAt); }
    uint32_t NameLength() const { return Get32(mAt + kResEntryNameLengthAt); }
    uint32_t DataOffset() const { return Get32(mAt + kResEntryDataOffsetAt); }
    uint32_t DataLength() const { return Get32(mAt + kResEntryDataLengthAt); }
};

RawEntry EntryOf(const uint8_t* bytes, uint32_t i)
{
    return {bytes + ResFileEntryAt(i)};
}

// A place in the name order holds the number of an index entry, so a lookup by name takes two
// steps: place to number, then number to entry.
uint32_t NameOrderAt(const uint8_t* bytes, uint32_t count, uint32_t i)
{
    return Get32(bytes + ResFileNameOrderAt(count, i));
}

// <0, 0, >0 as (type, name bytes) of the entry compares with the key; names as unsigned
// bytes, a prefix before the longer name.
int CompareName(const uint8_t* bytes, RawEntry entry, uint32_t type, const char* name,
                size_t length)
{
    if (entry.Type() != type)
        return entry.Type() < type ? -1 : 1;
    size_t own = entry.NameLength();
    size_t common = own < length ? own : length;
    // With nothing in common memcmp is not called, since name may be null when length is 0.
    int c = common ? std::memcmp(bytes + entry.NameOffset(), name, common) : 0;
    if (c != 0)
        return c;
    // Here the shorter one is a prefix of the other: "ab" against "abc" gives -1.
    return own == length ? 0 : (own < length ? -1 : 1);
}

// Subtracting instead of adding avoids overflow, and offset <= size is tested first so that the
// difference cannot wrap. With start 100 and size 200, offset 190 allows length 10 but not 11.
bool InArea(uint64_t offset, uint64_t length, uint64_t start, uint64_t size)
{
    return offset >= start && offset <= size && length <= size - offset;
}

// Every check of the format; true when the whole file may be used.
bool Check(const uint8_t* bytes, uint64_t size, uint32_t& count)
{
    // The size test must stay first, because the other tests already read header fields.
    if (size < kResFileHeaderSize || Get32(bytes + kResFileMagicAt) != kResFileMagic ||
        Get16(bytes + kResFileVersionAt) != kResFileVersion ||
        Get16(bytes + kResFileReservedAt) != 0 || Get32(bytes + kResFileSizeAt) != size)
        return false;
    if (Get32(bytes + kResFileChecksumAt) !=
        ResFileChecksum(bytes + kResFileChecksummedAt, size_t(size - kResFileChecksummedAt)))
        return false;
    count = Get32(bytes + kResFileCountAt);
    uint64_t dataStart = ResFileDataStart(count);
    // A count too large for the file puts the data start past its end; stopping here keeps the
    // loops below inside the block.
    if (dataStart > size)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        RawEntry entry = EntryOf(bytes, i);
        if (entry.NameLength() > kResMaxNameLength ||
            !InArea(entry.NameOffset(), entry.NameLength(), dataStart, size) ||
            !InArea(entry.DataOffset(), entry.DataLength(), dataStart, size))
            return false;
        // Comparing neighbours is enough to prove the whole index sorted, which the binary search
        // in Find needs. The >= also refuses the same type and number twice.
        if (i > 0) {
            RawEntry before = EntryOf(bytes, i - 1);
            if (before.Type() > entry.Type() ||
                (before.Type() == entry.Type() && before.Number() >= entry.Number()))
                return false;
        }
    }
    // Strictly increasing names make the order a permutation of the entries.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t index = NameOrderAt(bytes, count, i);
        // Must come before EntryOf uses the index; the one at i - 1 was tested in the round
        // before.
        if (index >= count)
            return false;
        // Equal neighbours are refused too, so two entries of one type cannot share a name, not
        // even the empty one.
        if (i > 0) {
            RawEntry before = EntryOf(bytes, NameOrderAt(bytes, count, i - 1));
            RawEntry entry = EntryOf(bytes, index);
            if (CompareName(bytes, before, entry.Type(),
                            reinterpret_cast<const char*>(bytes + entry.NameOffset()),
                            entry.NameLength()) >= 0)
                return false;
        }
    }
    return true;
}

// The numbers 0, 1, ... as a random-access iterator, so that the standard searches can halve
// the index and the name order, whose entries are read from the file's bytes.
class IndexIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = uint32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const uint32_t*;
    using reference = uint32_t;

    explicit IndexIterator(uint32_t i) : mI(i) {}
    uint32_t operator*() const { return mI; }
    IndexIterator& operator++()
    {
        ++mI;
        return *this;
    }
    IndexIterator& operator--()
    {
        --mI;
        return *this;
    }
    IndexIterator& operator+=(difference_type n)
    {
        // Computed as a signed number, so a negative n moves back.
        mI = uint32_t(difference_type(mI) + n);
        return *this;
    }
    difference_type operator-(IndexIterator other) const
    {
        return difference_type(mI) - difference_type(other.mI);
    }
    bool operator==(const IndexIterator&) const = default;

private:
    uint32_t mI;
};

// The first i below count for which before(i) is false; before holds for a leading run only.
template <typename Before>
uint32_t FirstNotBefore(uint32_t count, Before before)
{
    // Gives count when before holds for every i, so callers must test for that before they use the
    // result. If before holds for 0, 1 and 2 of 5, the result is 3.
    return *std::partition_point(IndexIterator(0), IndexIterator(count), before);
}

void Fill(const uint8_t* bytes, RawEntry entry, PlatformResEntry& out)
{
    out.mType = entry.Type();
    out.mNumber = entry.Number();
    out.mName = reinterpret_cast<const char*>(bytes + entry.NameOffset());
    out.mNameLength = entry.NameLength();
    out.mData = bytes + entry.DataOffset();
    out.mSize = entry.DataLength();
}

} // namespace

PlatformResFile::~PlatformResFile()
{
    Close();
}

void PlatformResFile::Close()
{
    // free accepts null, so closing an empty object or closing twice does nothing.
    std::free(mBytes);
    mBytes = nullptr;
    mSize = 0;
    mCount = 0;
}

int32_t PlatformResFile::Open(const char* path)
{
    // The old content goes first, so a failed Open leaves the object empty.
    Close();
    if (!path || !*path)
        return kPlatformResFileMissing;
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? kPlatformResFileMissing
                                                   : kPlatformResFileOther;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kPlatformResFileOther;
    }
    // The format stores the file's size in 32 bits, so a larger file cannot match it; the limit
    // also lets Adopt narrow the size without loss.
    if (uint64_t(info.st_size) > 0xFFFFFFFFu) {
        ::close(fd);
        return kPlatformResFileDamaged;
    }
    size_t size = size_t(info.st_size);
    // malloc(0) may return null, which would look like a lack of memory. An empty file gets one
    // byte here and is then refused by Check.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!bytes) {
        ::close(fd);
        return kPlatformResFileOther;
    }
    size_t done = 0;
    bool failed = false;
    while (done < size) {
        ssize_t n = ::read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed = true;
        if (n <= 0)
            break; // a file cut short while being read fails the size check below
        done += size_t(n);
    }
    ::close(fd);
    // A read error says nothing about the content, so it is not reported as damage.
    if (failed) {
        std::free(bytes);
        return kPlatformResFileOther;
    }
    return Adopt(bytes, done);
}

int32_t PlatformResFile::OpenBytes(const void* bytes, size_t size)
{
    Close();
    if (size > 0xFFFFFFFFu)
        return kPlatformResFileDamaged;
    auto* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!copy)
        return kPlatformResFileOther;
    // With size 0 the pointer is not used and may be null.
    if (size)
        std::memcpy(copy, bytes, size);
    return Adopt(copy, size);
}

// Takes over bytes, which must come from malloc: they are freed here on failure and by Close later
// on success. The caller must have called Close before, or the former block would leak.
int32_t PlatformResFile::Adopt(uint8_t* bytes, size_t size)
{
    uint32_t count = 0;
    if (!Check(bytes, size, count)) {
        std::free(bytes);
        return kPlatformResFileDamaged;
    }
    mBytes = bytes;
    mSize = uint32_t(size);
    mCount = count;
    return kPlatformResFileOk;
}

bool PlatformResFile::EntryAt(uint32_t i, PlatformResEntry& out) const
{
    if (!mBytes || i >= mCount)
        return false;
    Fill(mBytes, EntryOf(mBytes, i), out);
    return true;
}

bool PlatformResFile::Find(uint32_t type, uint32_t number, PlatformResEntry& out) const
{
    if (!mBytes)
        return false;
    // The first entry at or after (type, number) in the index.
    uint32_t at = FirstNotBefore(mCount, [&](uint32_t i) {
        RawEntry entry = EntryOf(mBytes, i);
        return entry.Type() < type || (entry.Type() == type && entry.Number() < number);
    });
    // All entries sort before the key, and there is no entry at mCount to read.
    if (at == mCount)
        return false;
    RawEntry entry = EntryOf(mBytes, at);
    // The search stops at the first entry not before the key, which may be a later one: among
    // numbers 1, 3 and 7 of the type, a search for 4 stops at 7.
    if (entry.Type() != type || entry.Number() != number)
        return false;
    Fill(mBytes, entry, out);
    return true;
}

bool PlatformResFile::FindNamed(uint32_t type, const char* name, size_t nameLength,
                                PlatformResEntry& out) const
{
    if (!mBytes)
        return false;
    // A null name looks for the entry of this type with an empty name, whatever length was given.
    if (!name)
        nameLength = 0;
    // The first place in the name order at or after (type, name).
    uint32_t at = FirstNotBefore(mCount, [&](uint32_t place) {
        RawEntry entry = EntryOf(mBytes, NameOrderAt(mBytes, mCount, place));
        return CompareName(mBytes, entry, type, name, nameLength) < 0;
    });
    if (at == mCount)
        return false;
    // at is a place in the name order and not an entry number, so it has to go through
    // NameOrderAt.
    RawEntry entry = EntryOf(mBytes, NameOrderAt(mBytes, mCount, at));
    if (CompareName(mBytes, entry, type, name, nameLength) != 0)
        return false;
    Fill(mBytes, entry, out);
    return true;
}
