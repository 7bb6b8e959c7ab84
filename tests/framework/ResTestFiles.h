#pragma once

// Small resource files made in memory for the resource tests, with the compiler's own writer,
// and a fixture that leaves no resource file open and no chain behind.

#include "framework/LResChain.h"
#include "framework/LResFiles.h"
#include "tools/ResFileWriter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

struct TestRes {
    const char* mType; // four characters
    uint32_t mNumber;
    std::string mName;
    std::string mBytes;
};

inline uint32_t TestType(const char* type)
{
    return (uint32_t(uint8_t(type[0])) << 24) | (uint32_t(uint8_t(type[1])) << 16) |
           (uint32_t(uint8_t(type[2])) << 8) | uint32_t(uint8_t(type[3]));
}

// The compiled form of a string list: big-endian count, NUL-terminated strings.
inline std::string StrListBytes(std::initializer_list<std::string> strings)
{
    std::string out;
    out += char(strings.size() >> 8);
    out += char(strings.size() & 0xFF);
    for (const std::string& s : strings) {
        out += s;
        out += '\0';
    }
    return out;
}

inline std::vector<uint8_t> MakeResFile(std::initializer_list<TestRes> resources)
{
    std::vector<ResItem> items;
    for (const TestRes& r : resources) {
        ResItem item;
        item.mType = TestType(r.mType);
        item.mNumber = r.mNumber;
        item.mName = r.mName;
        item.mData.assign(r.mBytes.begin(), r.mBytes.end());
        items.push_back(item);
    }
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(BuildResFile(items, file, error)) << error;
    return file;
}

inline i32 OpenTestResFile(i32 refNum, std::initializer_list<TestRes> resources)
{
    std::vector<uint8_t> file = MakeResFile(resources);
    return OpenResFileBytes(file.data(), u32(file.size()), refNum);
}

class ResFileFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (i32 refNum = 0; refNum < kMaxResFiles; ++refNum)
            CloseResFile(refNum);
        SelectResFile(kNoResFile);
        gResChain = nullptr;
    }
};
