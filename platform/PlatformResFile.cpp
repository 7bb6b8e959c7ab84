#include "platform/PlatformResFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kMagic = 0x54565852; // "TVXR"
constexpr uint32_t kVersion = 1;
constexpr uint64_t kHeaderSize = 20;
constexpr uint64_t kEntrySize = 24;
constexpr uint64_t kNameOrderSize = 4;
constexpr uint32_t kMaxNameLength = 255;

uint32_t Get32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
           uint32_t(p[3]);
}

uint32_t Get16(const uint8_t* p)
{
    return (uint32_t(p[0]) << 8) | uint32_t(p[1]);
}

struct CrcTable {
    uint32_t mValue[256];
    CrcTable()
    {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            mValue[n] = c;
        }
    }
};

// Entry fields by offset within an entry.
struct RawEntry {
    const uint8_t* mAt;
    uint32_t Type() const { return Get32(mAt); }
    uint32_t Number() const { return Get32(mAt + 4); }
    uint32_t NameOffset() const { return Get32(mAt + 8); }
    uint32_t NameLength() const { return Get32(mAt + 12); }
    uint32_t DataOffset() const { return Get32(mAt + 16); }
    uint32_t DataLength() const { return Get32(mAt + 20); }
};

RawEntry EntryOf(const uint8_t* bytes, uint32_t i)
{
    return {bytes + kHeaderSize + uint64_t(i) * kEntrySize};
}

uint32_t NameOrderAt(const uint8_t* bytes, uint32_t count, uint32_t i)
{
    return Get32(bytes + kHeaderSize + uint64_t(count) * kEntrySize + uint64_t(i) * kNameOrderSize);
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
    int c = common ? std::memcmp(bytes + entry.NameOffset(), name, common) : 0;
    if (c != 0)
        return c;
    return own == length ? 0 : (own < length ? -1 : 1);
}

bool InArea(uint64_t offset, uint64_t length, uint64_t start, uint64_t size)
{
    return offset >= start && offset <= size && length <= size - offset;
}

// Every check of the format; true when the whole file may be used.
bool Check(const uint8_t* bytes, uint64_t size, uint32_t& count)
{
    if (size < kHeaderSize || Get32(bytes) != kMagic || Get16(bytes + 4) != kVersion ||
        Get16(bytes + 6) != 0 || Get32(bytes + 8) != size)
        return false;
    if (Get32(bytes + 12) != PlatformResChecksum(bytes + 16, size_t(size - 16)))
        return false;
    count = Get32(bytes + 16);
    uint64_t dataStart = kHeaderSize + uint64_t(count) * (kEntrySize + kNameOrderSize);
    if (dataStart > size)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        RawEntry entry = EntryOf(bytes, i);
        if (entry.NameLength() > kMaxNameLength ||
            !InArea(entry.NameOffset(), entry.NameLength(), dataStart, size) ||
            !InArea(entry.DataOffset(), entry.DataLength(), dataStart, size))
            return false;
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
        if (index >= count)
            return false;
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

uint32_t PlatformResChecksum(const void* bytes, size_t size)
{
    static const CrcTable table;
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table.mValue[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

PlatformResFile::~PlatformResFile()
{
    Close();
}

void PlatformResFile::Close()
{
    std::free(mBytes);
    mBytes = nullptr;
    mSize = 0;
    mCount = 0;
}

int32_t PlatformResFile::Open(const char* path)
{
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
    if (uint64_t(info.st_size) > 0xFFFFFFFFu) {
        ::close(fd);
        return kPlatformResFileDamaged;
    }
    size_t size = size_t(info.st_size);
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
    if (size)
        std::memcpy(copy, bytes, size);
    return Adopt(copy, size);
}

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
    uint32_t low = 0;
    uint32_t high = mBytes ? mCount : 0;
    while (low < high) {
        uint32_t mid = low + (high - low) / 2;
        RawEntry entry = EntryOf(mBytes, mid);
        if (entry.Type() == type && entry.Number() == number) {
            Fill(mBytes, entry, out);
            return true;
        }
        if (entry.Type() < type || (entry.Type() == type && entry.Number() < number))
            low = mid + 1;
        else
            high = mid;
    }
    return false;
}

bool PlatformResFile::FindNamed(uint32_t type, const char* name, size_t nameLength,
                                PlatformResEntry& out) const
{
    if (!name)
        nameLength = 0;
    uint32_t low = 0;
    uint32_t high = mBytes ? mCount : 0;
    while (low < high) {
        uint32_t mid = low + (high - low) / 2;
        RawEntry entry = EntryOf(mBytes, NameOrderAt(mBytes, mCount, mid));
        int c = CompareName(mBytes, entry, type, name, nameLength);
        if (c == 0) {
            Fill(mBytes, entry, out);
            return true;
        }
        if (c < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return false;
}
