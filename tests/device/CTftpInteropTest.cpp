// The TFTP client against an independent server: tftpd-hpa (in.tftpd), started by the test in
// the foreground on a free port of ::1 with a folder of its own. Skipped where the server is
// missing or cannot serve (it needs to be started as root to change to its user).

#include "TftpTestSupport.h"


#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace tftptest;

namespace {

const char* const kServer = "/usr/sbin/in.tftpd";

// A free UDP port of this moment: bound by a socket of our own, then let go.
u16 FreeUdpPort()
{
    CUdpSocket probe(nullptr, nullptr);
    if (probe.Open(0, 1, 0, 0) != 0)
        return 0;
    return probe.LocalPort();
}

struct ServerMode {
    const char* mName;
    bool mRefuseBlockSize;  // in.tftpd -r blksize: no option acknowledgement at all
    u32 mBlockSize;
};

class TftpInteropTest : public testing::TestWithParam<ServerMode> {
protected:
    void SetUp() override
    {
        mLoopback = LoopbackIndex();
        ASSERT_NE(mLoopback, 0u);
        if (!std::filesystem::exists(kServer))
            GTEST_SKIP() << kServer << " is not installed";
        std::error_code ec;
        // The server serves as its own user ("nobody"): the folder is open to it.
        std::filesystem::permissions(mFolder.Path(), std::filesystem::perms::all,
                                     std::filesystem::perm_options::replace, ec);
        mPort = FreeUdpPort();
        ASSERT_NE(mPort, 0);
        std::vector<std::string> argv = {kServer, "-L", "-s", mFolder.Path().string(), "-c",
                                         "-a", "[::1]:" + std::to_string(mPort)};
        if (GetParam().mRefuseBlockSize) {
            argv.push_back("-r");
            argv.push_back("blksize");
        }
        ASSERT_TRUE(mServer.Start(argv));
        // The request is sent again every 100 ms until the server listens.
        CTftpTimings timings;
        timings.mRequestIntervalMs = 100;
        mClient.SetTimings(timings);
        Put("probe", Bytes{1, 2, 3});
        TftpOwner probe(mClient, mLoopback);
        ASSERT_TRUE(probe.Read(Loopback6(mPort), "probe"));
        if (probe.Result().mSessionError == kTftpSessionErrNoAnswer)
            GTEST_SKIP() << "tftpd-hpa does not answer here (it serves only when started as root)";
        ASSERT_TRUE(probe.Result().Succeeded());
    }

    void Put(const std::string& name, const Bytes& content)
    {
        const auto file = mFolder.Path() / name;
        TempFolder::Put(file, content);
        std::error_code ec;
        std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_write |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read,
                                     std::filesystem::perm_options::replace, ec);
    }

    TempFolder mFolder;
    PlatformChildProcess mServer;
    CTftpClient mClient{LRunLoopHost::Main(), 0};
    u32 mLoopback = 0;
    u16 mPort = 0;
};

TEST_P(TftpInteropTest, ReadsAndWritesArriveByteForByte)
{
    const u32 b = GetParam().mBlockSize;
    const size_t sizes[] = {0, 1, b - 1, b, b + 1, 2 * b, 1u << 20};
    for (size_t n : sizes) {
        SCOPED_TRACE(n);
        const Bytes content = RandomBytes(n, u32(n) + 100);
        const std::string written = "w" + std::to_string(n);
        TftpOwner writer(mClient, mLoopback);
        ASSERT_TRUE(writer.Write(Loopback6(mPort), written, content));
        EXPECT_TRUE(writer.Result().Succeeded()) << "result " << writer.Result().mResult << " code "
                                                 << writer.Result().mErrorCode;
        EXPECT_EQ(writer.Result().mBlockSize, b);
        Bytes stored;
        ASSERT_TRUE(TempFolder::Get(mFolder.Path() / written, stored));
        EXPECT_TRUE(stored == content) << stored.size() << " bytes stored";

        const std::string read = "r" + std::to_string(n);
        Put(read, content);
        TftpOwner reader(mClient, mLoopback);
        ASSERT_TRUE(reader.Read(Loopback6(mPort), read));
        EXPECT_TRUE(reader.Result().Succeeded()) << "result " << reader.Result().mResult;
        EXPECT_EQ(reader.Result().mBlockSize, b);
        EXPECT_TRUE(reader.Result().mData == content)
            << reader.Result().mData.size() << " bytes read";
    }
}

TEST_P(TftpInteropTest, MissingFileEndsWithTheServersErrorCode)
{
    TftpOwner reader(mClient, mLoopback);
    ASSERT_TRUE(reader.Read(Loopback6(mPort), "no-such-file"));
    EXPECT_EQ(reader.Result().mResult, kTftpResultError);
    EXPECT_EQ(reader.Result().mErrorCode, 1u);  // RFC 1350: file not found
    EXPECT_EQ(reader.Result().mSessionDone, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, TftpInteropTest,
    testing::Values(ServerMode{"BlockSizeNegotiated", false, kTftpBlockSize},
                    ServerMode{"BlockSizeRefused", true, kTftpDefaultBlockSize}),
    [](const testing::TestParamInfo<ServerMode>& info) { return std::string(info.param.mName); });

}  // namespace
