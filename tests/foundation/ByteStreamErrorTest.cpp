// The first error of a stream sticks and every later call does nothing, for every kind of
// stream and every way of failing.

#include "foundation/LArray.h"
#include "foundation/LBufForkStream.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"
#include "foundation/LForkStream.h"

#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A position no file can reach (beyond the largest offset the system accepts).
constexpr u64 kUnreachable = u64(1) << 63;

// The stream is owned by mStream, and mFork merely points to the same object, so it is valid only
// as long as the Failing lives. It exists because SeekToEnd is called through LForkStream and not
// through the general stream type.
struct Failing {
    std::unique_ptr<LByteStream> mStream;
    LForkStream* mFork = nullptr; // the same stream when it is a file stream
};

struct Case {
    const char* mName;
    u32 mError;
    // Makes a stream and drives it into its error.
    std::function<Failing(const ScratchDir&)> mMake;
};

// Memory streams leave mFork null, which makes the test skip the SeekToEnd call for them.
Failing Memory(std::unique_ptr<LBufStream> s)
{
    return Failing{std::move(s), nullptr};
}

template <class Stream>
Failing File(std::unique_ptr<Stream> s)
{
    // The pointer has to be taken before the move, which leaves s empty. The object itself stays
    // where it is, so the pointer remains good in the result.
    LForkStream* fork = s.get();
    return Failing{std::move(s), fork};
}

// A failed open still yields a stream object, with kStreamErrOpen set; the cases for missing files
// therefore return it without another call.
std::unique_ptr<LForkStream> Fork(const std::string& path, u32 mode)
{
    return std::make_unique<LForkStream>(LPosixPath(path.c_str()), mode, 0);
}

std::unique_ptr<LBufForkStream> BufFork(const std::string& path, u32 mode)
{
    return std::make_unique<LBufForkStream>(LPosixPath(path.c_str()), mode);
}

// The file is written anew on each call, so no case depends on what an earlier one in the same
// directory did to it.
std::string Existing(const ScratchDir& dir)
{
    std::string path = dir.File("existing");
    ScratchDir::Put(path, {1, 2, 3, 4, 5, 6, 7, 8});
    return path;
}

// The storage is global because the streams outlive the lambdas that build them; a local block
// would be gone while the test still uses its stream. Four bytes make the write of five in the
// first case fail.
u8 gFixed[4];
LByteBuf gBuffer;
LArray gArray(1);

const Case kCases[] = {
    {"fixed block full", kStreamErrWrite,
     [](const ScratchDir&) {
         auto s = std::make_unique<LBufStream>();
         s->InitOnBuffer(gFixed, sizeof gFixed);
         s->Write("abcde", 5);
         return Memory(std::move(s));
     }},
    {"buffer beyond 4 GiB", kStreamErrWrite,
     [](const ScratchDir&) {
         // Offset 2^32 is the first that does not fit in 32 bits, so the write there fails
         // although the two bytes before it went in.
         auto s = std::make_unique<LBufStream>();
         s->InitOnHandle(gBuffer);
         s->Write("ab", 2);
         s->Seek(u64(1) << 32);
         s->Write("c", 1);
         return Memory(std::move(s));
     }},
    {"array beyond 4 GiB", kStreamErrWrite,
     [](const ScratchDir&) {
         // The offset is still the last one of 32 bits, but one byte written there would make the
         // length 2^32.
         auto s = std::make_unique<LBufStream>();
         s->InitOnArray(gArray);
         s->Seek(0xFFFFFFFFu);
         s->Write("c", 1);
         return Memory(std::move(s));
     }},
    {"file missing", kStreamErrOpen,
     [](const ScratchDir& d) { return File(Fork(d.File("missing"), kStreamReadOnly)); }},
    {"buffered file missing", kStreamErrOpen,
     [](const ScratchDir& d) { return File(BufFork(d.File("missing"), kStreamWritable)); }},
    {"read-only file written", kStreamErrNotWritable,
     [](const ScratchDir& d) {
         auto s = Fork(Existing(d), kStreamReadOnly);
         s->Write("x", 1);
         return File(std::move(s));
     }},
    {"read-only file flushed", kStreamErrNotWritable,
     [](const ScratchDir& d) {
         auto s = Fork(Existing(d), kStreamReadOnly);
         s->Flush();
         return File(std::move(s));
     }},
    {"read-only buffered file written", kStreamErrNotWritable,
     [](const ScratchDir& d) {
         // The refusal comes with the write itself; a buffered stream must not wait for a flush to
         // report it.
         auto s = BufFork(Existing(d), kStreamReadOnly);
         s->Write("x", 1);
         return File(std::move(s));
     }},
    {"file read fails", kStreamErrRead,
     [](const ScratchDir& d) {
         auto s = Fork(Existing(d), kStreamReadOnly);
         s->Seek(kUnreachable);
         u8 byte;
         u64 n = 1;
         s->Read(&byte, n);
         return File(std::move(s));
     }},
    {"buffered file read fails", kStreamErrRead,
     [](const ScratchDir& d) {
         auto s = BufFork(Existing(d), kStreamWritable);
         s->Seek(kUnreachable);
         u8 byte;
         u64 n = 1;
         s->Read(&byte, n);
         return File(std::move(s));
     }},
    {"file write fails", kStreamErrWrite,
     [](const ScratchDir& d) {
         auto s = Fork(Existing(d), kStreamWritable);
         s->Seek(kUnreachable);
         s->Write("x", 1);
         return File(std::move(s));
     }},
    {"device full", kStreamErrWrite,
     [](const ScratchDir&) {
         // On Linux /dev/full can be opened for writing, but each write to it fails for lack of
         // space.
         auto s = Fork("/dev/full", kStreamWritable);
         s->Write("x", 1);
         return File(std::move(s));
     }},
    {"buffered write-back to a full device", kStreamErrWrite,
     [](const ScratchDir&) {
         auto s = BufFork("/dev/full", kStreamWritable);
         s->Write("x", 1); // held in the block until the flush writes it back
         s->Flush();
         return File(std::move(s));
     }},
};

TEST(ByteStreamErrorTest, FirstErrorSticksAndLaterCallsDoNothing)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.IsValid());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mName);
        Failing f = c.mMake(dir);
        LByteStream& s = *f.mStream;
        ASSERT_EQ(s.Error(), c.mError);
        // Taken after the failure, since the operations that led to it may have moved the
        // position; from here on it must stay put.
        u64 position = s.Position();

        s.Seek(2);
        s.Write("more", 4);
        u8 out[4];
        // The count goes in as the space available and comes back as the bytes read, so a read
        // that does nothing has to set it to 0.
        u64 n = sizeof out;
        s.Read(out, n);
        EXPECT_EQ(n, 0u);
        s.Flush();
        if (f.mFork)
            f.mFork->SeekToEnd();
        // The error set here differs from the first one in each case, otherwise an overwritten
        // error would go unnoticed.
        s.SetError(c.mError == kStreamErrRead ? kStreamErrWrite : kStreamErrRead);

        EXPECT_EQ(s.Error(), c.mError);
        EXPECT_EQ(s.Position(), position);
    }
}

TEST(ByteStreamErrorTest, FailedFileStreamsLeaveTheFileAsItWas)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.IsValid());
    std::string path = Existing(dir);
    {
        auto s = BufFork(path, kStreamWritable);
        s->Seek(kUnreachable);
        s->Write("x", 1);
        EXPECT_TRUE(s->HasError()); // the block at that offset cannot even be read
        // Offset 0 is a valid place again, so only the sticking error keeps the first byte from
        // becoming 'y'.
        s->Seek(0);
        s->Write("y", 1); // ignored, also when the stream is destroyed
    }
    // The stream has to be destroyed before the file is read, because a write-back at destruction
    // would otherwise be missed; the inner block sees to that.
    EXPECT_EQ(ScratchDir::Get(path), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}));
}

} // namespace
