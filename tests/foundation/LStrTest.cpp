/*
 * Checks a string type whose copies share one counted block, and a span that only points at text.
 * Empty strings, however they are made, hold one common block that also keeps a count for itself.
 * The tests compare block addresses and counts to tell sharing from copying, and then change
 * counts from several threads. The count of a block is read after those threads have been joined.
 */
#include "foundation/LStr.h"
#include "foundation/LStrSpan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(LStrTest, EveryEmptyTextHoldsTheSharedBlock)
{
    const LStrRep* shared = LStr().Rep();
    const char text[] = "abc";
    LStr fromEmpty("");
    LStr fromNull(nullptr);
    LStr zeroLength(text, 0); // non-null bytes, length 0
    // There are no bytes to read, so the length of 5 is ignored.
    LStr nullBytes(nullptr, 5);
    LStr measuredEmpty("", LStr::kMeasure);
    LStr built("x");
    // InitEmpty and Release on a string that holds text must both end at the shared block.
    built.InitEmpty();
    LStr released("y");
    released.Release();
    for (const LStr* s : {&fromEmpty, &fromNull, &zeroLength, &nullBytes, &measuredEmpty, &built,
                          &released}) {
        EXPECT_EQ(s->Rep(), shared);
        EXPECT_STREQ(s->CStr(), "");
        EXPECT_EQ(s->Length(), 0u);
    }
    EXPECT_EQ(LStr::Empty().Rep(), shared);
}

TEST(LStrTest, SharedEmptyBlockOutlivesAllItsHolders)
{
    const LStrRep* shared = LStr().Rep();
    // Other holders may exist already, so the test compares with this starting count and not with
    // a fixed number.
    i32 before = shared->RefCount();
    EXPECT_GE(before, 1); // held for itself
    {
        std::vector<LStr> many(100);
        EXPECT_EQ(shared->RefCount(), before + 100);
    }
    EXPECT_EQ(shared->RefCount(), before);
    EXPECT_STREQ(LStr().CStr(), "");
}

TEST(LStrTest, BytesAreCopiedWithExactlyTheGivenLength)
{
    char buffer[] = "hello world";
    // Five bytes are taken from the middle of a longer text, so the string has to add its own NUL.
    LStr part(buffer, 5);
    LStr measured(buffer, LStr::kMeasure);
    buffer[0] = 'J'; // the strings hold copies
    EXPECT_STREQ(part.CStr(), "hello");
    EXPECT_EQ(part.Length(), 5u);
    EXPECT_STREQ(measured.CStr(), "hello world");
    EXPECT_EQ(measured.Length(), 11u);

    const char withNul[] = {'a', 0, 'b'};
    LStr embedded(withNul, 3);
    EXPECT_EQ(embedded.Length(), 3u);
    // memcmp looks past the embedded NUL, where a C string comparison would stop after "a".
    EXPECT_EQ(std::memcmp(embedded.CStr(), withNul, 3), 0);
    EXPECT_EQ(embedded.CStr()[3], 0);
}

TEST(LStrTest, CopiesShareOneBlockAndAssignmentReleasesTheOld)
{
    LStr a("text");
    EXPECT_EQ(a.Rep()->RefCount(), 1);
    LStr b(a);
    EXPECT_EQ(b.Rep(), a.Rep());
    EXPECT_EQ(a.Rep()->RefCount(), 2);
    LStr c("other");
    // Kept only to compare addresses. Its block may be gone after the assignment, so it must not
    // be read through.
    const LStrRep* otherRep = c.Rep();
    c = a;
    EXPECT_EQ(a.Rep()->RefCount(), 3);
    EXPECT_NE(c.Rep(), otherRep);
    const LStr& same = c;
    // Self-assignment must not drop the block before taking it again.
    c = same;
    EXPECT_STREQ(c.CStr(), "text");
    // Gives a another block and leaves the old one to b and c, hence the count of 2 below.
    a.InitCStr("new");
    EXPECT_STREQ(a.CStr(), "new");
    EXPECT_STREQ(b.CStr(), "text");
    EXPECT_EQ(b.Rep()->RefCount(), 2);
}

TEST(LStrTest, EqualsComparesTexts)
{
    EXPECT_TRUE(LStr::Equals(LStr("abc"), LStr("abc")));
    EXPECT_FALSE(LStr::Equals(LStr("abc"), LStr("abd")));
    EXPECT_TRUE(LStr::Equals(LStr(), LStr(nullptr)));
    EXPECT_FALSE(LStr::Equals(LStr("a"), LStr()));
    EXPECT_STREQ(LStr::FromCStrWrap("wrapped").CStr(), "wrapped");
}

TEST(LStrTest, BlocksAreSharedSafelyBetweenThreads)
{
    LStr shared("shared text");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&shared] {
            std::vector<LStr> mine;
            for (int i = 0; i < 5000; ++i) {
                // Each copy adds a count to the one block, and clearing at eleven copies takes
                // them back, while the empty strings below do the same to the common empty block.
                mine.push_back(shared);
                if (mine.size() > 10)
                    mine.clear();
                LStr empty;
                empty = LStr();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // The threads' vectors are gone after the joins, so only shared is left; a lost update would
    // show here.
    EXPECT_EQ(shared.Rep()->RefCount(), 1);
    EXPECT_STREQ(shared.CStr(), "shared text");
}

TEST(LStrSpanTest, NullAndEmptyTextsViewTheEmptyText)
{
    LStrSpan none(nullptr);
    EXPECT_STREQ(none.Chars(), "");
    EXPECT_EQ(none.Length(), 0u);
    const char text[] = "span";
    LStrSpan span(text);
    EXPECT_EQ(span.Chars(), text); // a view, not a copy
    EXPECT_EQ(span.Length(), 4u);
}

} // namespace
