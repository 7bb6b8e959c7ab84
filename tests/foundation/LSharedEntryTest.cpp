/*
 * Checks entries that a list shares by a pair of numbers: acquiring the same pair again gives the
 * same entry with a higher use count, and the last release takes it off the list and lets go of
 * its object.
 */
#include "foundation/LSharedEntry.h"

#include <gtest/gtest.h>

namespace {

class Held : public LRefObj {
public:
    explicit Held(int* disposed) : mDisposed(disposed) {}
    void Dispose() override
    {
        ++*mDisposed;
        LRefObj::Dispose();
    }

private:
    int* mDisposed;
};

TEST(LSharedEntryTest, SameKeysShareOneEntryUntilTheLastRelease)
{
    SSList list;
    // Differs only in the second number, so both must match for sharing.
    LSharedEntry* other = LSharedEntry::Acquire(list, 1, 3);
    LSharedEntry* a = LSharedEntry::Acquire(list, 1, 2);
    LSharedEntry* b = LSharedEntry::Acquire(list, 1, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    EXPECT_EQ(a->UseCount(), 2u);
    EXPECT_EQ(list.At(1), a); // new entries go to the end
    EXPECT_EQ(a->Object(), nullptr);

    int disposed = 0;
    // The entry takes over the maker's count; the test never releases the object itself.
    a->SetObject(new Held(&disposed));
    LSharedEntry::Release(list, a);
    EXPECT_EQ(list.At(1), a);
    EXPECT_EQ(disposed, 0);
    LSharedEntry::Release(list, b);
    EXPECT_EQ(list.At(1), nullptr);
    EXPECT_EQ(list.Front(), other);
    EXPECT_EQ(disposed, 1); // the entry released its object

    LSharedEntry::Release(list, other);
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
