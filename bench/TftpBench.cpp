// Reads and writes a 4 MiB file with the project's TFTP client against tftpd-hpa on ::1 and
// prints the times beside those of curl doing the same. The server (in.tftpd) runs in the
// foreground on a free port with a temporary folder; it serves only when started as root.
//
//     TftpBench [runs]

#include "device/CTftpClient.h"
#include "device/CUdpSocket.h"
#include "device/NetAddr.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"
#include "framework/LRunLoopHost.h"
#include "platform/PlatformChildProcess.h"
#include "platform/PlatformCoreApp.h"
#include "platform/PlatformRunLoop.h"
#include "tests/support/LoopbackAddr.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<u8>;
using Clock = std::chrono::steady_clock;

constexpr size_t kFileSize = 4u << 20;
const char* const kServer = "/usr/sbin/in.tftpd";

using testsupport::Loopback6;
using testsupport::LoopbackIndex;

u16 FreeUdpPort()
{
    CUdpSocket probe(nullptr, nullptr);
    return probe.Open(0, 1, 0, 0) == 0 ? probe.LocalPort() : 0;
}

void PutFile(const fs::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read,
                    fs::perm_options::replace, ec);
}

Bytes GetFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// One transfer with the project's client, run on the main loop until the session is done.
struct Run {
    bool mDone = false;
    bool mOk = false;
    const Bytes* mSource = nullptr;  // write
    LByteBuf mTarget;                // read

    static void Callback(void* context, u32 code, CTftpSession* session, CTftpTransfer* t, u32)
    {
        auto* run = static_cast<Run*>(context);
        if (code == kTftpNewTransfer) {
            auto* stream = new LBufStream;
            if (session->IsWrite())
                stream->InitOnBuffer(const_cast<u8*>(run->mSource->data()), run->mSource->size());
            else
                stream->InitOnHandle(run->mTarget);
            t->BeginTransfer(stream);
        } else if (code == kTftpTransferDone) {
            run->mOk = t->Result() == kTftpResultOk;
        } else {
            run->mDone = true;
        }
    }
};

// Seconds of one transfer, or a negative number when it failed.
double ClientTransfer(CTftpClient& client, u32 lo, u16 port, bool write, const std::string& name,
                      const Bytes& source, Bytes* received)
{
    Run run;
    run.mSource = &source;
    const auto start = Clock::now();
    CTftpSession* session =
        client.OpenSession(Loopback6(port), write ? 1 : 0, LStr(name.c_str()), &run,
                           Run::Callback, lo);
    if (!session)
        return -1;
    session->StartRequest();
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    const auto deadline = start + std::chrono::seconds(60);
    while (!run.mDone && Clock::now() < deadline)
        loop->RunOnce(50);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    client.CloseSession(session);
    if (received)
        received->assign(run.mTarget.Data(), run.mTarget.Data() + run.mTarget.Size());
    return run.mDone && run.mOk ? seconds : -1;
}

double CurlTransfer(u16 port, bool write, u32 blockSize, const std::string& name,
                    const fs::path& local)
{
    const std::string url = "tftp://[::1]:" + std::to_string(port) + "/" + name;
    std::vector<std::string> argv = {"curl", "-s", "-S", "--tftp-blksize",
                                     std::to_string(blockSize)};
    if (write) {
        argv.push_back("-T");
        argv.push_back(local.string());
    } else {
        argv.push_back("-o");
        argv.push_back(local.string());
    }
    argv.push_back(url);
    PlatformChildProcess curl;
    const auto start = Clock::now();
    if (!curl.Start(argv))
        return -1;
    const int status = curl.Wait();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

// Best of the runs; negative when any run failed.
double Best(const std::vector<double>& times)
{
    if (times.empty() || *std::min_element(times.begin(), times.end()) < 0)
        return -1;
    return *std::min_element(times.begin(), times.end());
}

void PrintRow(const char* what, double seconds)
{
    if (seconds < 0)
        std::printf("  %-34s failed\n", what);
    else
        std::printf("  %-34s %8.1f ms  %7.1f MiB/s\n", what, seconds * 1000.0,
                    double(kFileSize) / (1 << 20) / seconds);
}

}  // namespace

int main(int argc, char** argv)
{
    PlatformCoreApp app(argc, argv);
    if (!app.IsValid())
        return 1;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (!fs::exists(kServer)) {
        std::printf("TftpBench: %s is not installed; nothing measured\n", kServer);
        return 0;
    }
    const u32 lo = LoopbackIndex();
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec) /
                            ("tavrix-tftp-bench-" + std::to_string(std::random_device()()));
    fs::create_directory(folder, ec);
    fs::permissions(folder, fs::perms::all, fs::perm_options::replace, ec);
    Bytes content(kFileSize);
    std::mt19937 random(1);
    for (u8& b : content)
        b = u8(random());
    PutFile(folder / "bench.bin", content);

    std::printf("TFTP, %zu bytes over ::1, best of %d runs, tftpd-hpa as the server\n", kFileSize,
                runs);
    struct Mode {
        const char* mTitle;
        bool mRefuse;
        u32 mBlockSize;
    };
    const Mode modes[] = {{"block size 1428 (negotiated)", false, kTftpBlockSize},
                          {"block size 512 (option refused)", true, kTftpDefaultBlockSize}};
    int failures = 0;
    for (const Mode& mode : modes) {
        const u16 port = FreeUdpPort();
        std::vector<std::string> server = {kServer, "-L", "-s", folder.string(), "-c", "-a",
                                           "[::1]:" + std::to_string(port)};
        if (mode.mRefuse) {
            server.push_back("-r");
            server.push_back("blksize");
        }
        PlatformChildProcess tftpd;
        if (port == 0 || !tftpd.Start(server)) {
            std::printf("TftpBench: cannot start %s\n", kServer);
            return 1;
        }
        CTftpClient client(LRunLoopHost::Main(), 0);
        CTftpTimings timings;
        timings.mRequestIntervalMs = 100;  // the server may still be starting
        client.SetTimings(timings);
        Bytes probe;
        if (ClientTransfer(client, lo, port, false, "bench.bin", content, &probe) < 0) {
            std::printf("TftpBench: tftpd-hpa does not answer (it serves only when started as "
                        "root); nothing measured\n");
            break;
        }
        client.SetTimings(CTftpTimings());
        std::vector<double> clientRead, clientWrite, curlRead, curlWrite;
        for (int i = 0; i < runs; ++i) {
            Bytes got;
            double t = ClientTransfer(client, lo, port, false, "bench.bin", content, &got);
            clientRead.push_back(got == content ? t : -1);
            fs::remove(folder / "up.bin", ec);
            t = ClientTransfer(client, lo, port, true, "up.bin", content, nullptr);
            clientWrite.push_back(GetFile(folder / "up.bin") == content ? t : -1);
            const fs::path local = folder / "curl.bin";
            t = CurlTransfer(port, false, mode.mBlockSize, "bench.bin", local);
            curlRead.push_back(GetFile(local) == content ? t : -1);
            fs::remove(folder / "curl-up.bin", ec);
            t = CurlTransfer(port, true, mode.mBlockSize, "curl-up.bin", folder / "bench.bin");
            curlWrite.push_back(GetFile(folder / "curl-up.bin") == content ? t : -1);
        }
        std::printf("%s\n", mode.mTitle);
        PrintRow("read,  project client", Best(clientRead));
        PrintRow("read,  curl", Best(curlRead));
        PrintRow("write, project client", Best(clientWrite));
        PrintRow("write, curl", Best(curlWrite));
        for (double t : {Best(clientRead), Best(clientWrite), Best(curlRead), Best(curlWrite)})
            failures += t < 0 ? 1 : 0;
        tftpd.Stop();
    }
    fs::remove_all(folder, ec);
    return failures == 0 ? 0 : 1;
}
