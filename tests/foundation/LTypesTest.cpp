/*
 * Checks FourCC's packing of four characters into a u32, at compile time and at run time.
 */
#include "foundation/LTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(LTypesTest, FourCCPutsTheFirstCharacterHighWithoutSignExtension)
{
    static_assert(FourCC("TEXT") == 0x54455854u);
    struct Case {
        const char code[5];
        u32 value;
    };
    // Sign-extending the 0xFF in third place would spoil 0x6162 above it.
    const Case cases[] = {
        {"TEXT", 0x54455854u},
        {"\xA9" "abc", 0xA9616263u},
        {"ab\xFF" "c", 0x6162FF63u},
        {"    ", 0x20202020u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FourCC(c.code), c.value) << c.code;
}

} // namespace
