// Float values are saved as text with "." as the point and read back exactly, also while the
// process runs under a locale whose decimal separator is a comma.

#include "RecordChunkTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <string>

using namespace chunktest;

namespace {

class RecordFloatTextLocale : public ChunkFixture {
protected:
    void SetUp() override
    {
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the locale is in effect";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(RecordFloatTextLocale, FloatsAreWrittenWithAPointAndReadBackExactly)
{
    // Values exact in binary and in the fields' decimals (4 for the value, 3 for the array).
    CRecord* record = New(kFamilyYUND, kKindAllKinds);
    SetFloatField(record, nullptr, kAllFloat, false, -1234.5625f);
    SetFloats(record, kAllFloats,
              {0.125f, -3.25f, 1048576.5f, std::numeric_limits<f32>::max(), 0.0f});
    Bytes bytes = WriteBytes(record);
    std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find(std::string("-1234.5625\0", 11)), std::string::npos);
    EXPECT_NE(text.find(std::string("0.125\0-3.25\0" "1048576.5\0", 22)), std::string::npos);
    EXPECT_EQ(text.find(','), std::string::npos);

    CRecord* read = New(kFamilyYUND, kKindAllKinds);
    MemStream stream(bytes);
    ASSERT_EQ(ReadRecordInto(stream, read, true), kRecordReadComplete);
    EXPECT_EQ(GetFloatField(read, kAllFloat), -1234.5625f);
    ASSERT_EQ(GetArrayLength(read, kAllFloats), 5u);
    const f32* values = static_cast<const f32*>(GetArrayData(read, kAllFloats));
    EXPECT_EQ(values[0], 0.125f);
    EXPECT_EQ(values[1], -3.25f);
    EXPECT_EQ(values[2], 1048576.5f);
    EXPECT_EQ(values[3], std::numeric_limits<f32>::max());
    EXPECT_EQ(values[4], 0.0f);
    DeleteRecord(read);
    DeleteRecord(record);
}

} // namespace
