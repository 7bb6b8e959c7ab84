// The project's TFTP client beside curl and atftp's client, all against tftpd-hpa on ::1 in the
// same run: 4 MiB read and written at block sizes 1428 and 512, medians of interleaved runs.
// For each it prints the time, the time per block and how far that lies above the bare UDP
// lock-step round trip measured on the same machine, and the wake-ups (voluntary context
// switches) and processor time per block. Then it shows where the project's time per block
// goes: timestamps per block from a lock-step peer of its own and the client's stream, and the
// time a datagram takes through the socket watcher to a main-loop timer.
//
// The server (in.tftpd) runs in the foreground on a free port with a temporary folder; it
// serves only when started as root.
//
//     TftpBench [runs]

#include "BenchTftpRun.h"
#include "BenchUdp.h"
#include "TftpHopTrace.h"

#include "device/CTftpClient.h"
#include "device/CUdpSocket.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"
#include "framework/LRunLoopHost.h"
#include "platform/PlatformChildProcess.h"
#include "platform/PlatformCoreApp.h"
#include "platform/PlatformProcessUsage.h"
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
using namespace bench;

namespace {

using Bytes = std::vector<u8>;
using Clock = std::chrono::steady_clock;

constexpr size_t kFileSize = 4u << 20;
constexpr u32 kBareRoundTrips = 20000;
const char* const kServer = "/usr/sbin/in.tftpd";

// Opens a socket without a fixed port and hands back the number it got. 0 stands for a failed
// Open; main checks for it before it starts the server.
u16 FreeUdpPort()
{
    CUdpSocket probe(nullptr, nullptr);
    return probe.Open(0, 1, 0, 0) == 0 ? probe.LocalPort() : 0;
}

// in.tftpd without its -p option serves just files that others may read, so the mode is set to
// 0644 here instead of being left to the umask.
void PutFile(const fs::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read,
                    fs::perm_options::replace, ec);
}

// A missing or unreadable file gives an empty vector. The callers compare it with content that is
// not empty, so a transfer that left no file counts as different.
Bytes GetFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// One measured transfer: seconds (negative when it failed or the bytes differ) and what the
// client used of the machine meanwhile.
struct Sample {
    double mSeconds = -1;
    double mSwitches = 0;  // voluntary context switches
    double mCpuUs = 0;     // user and system time
};

// The usage figures are running totals, so what one transfer used is the difference of a snapshot
// after it (a) and one before it (b).
PlatformProcessUsage Minus(const PlatformProcessUsage& a, const PlatformProcessUsage& b)
{
    PlatformProcessUsage d;
    d.mUserUs = a.mUserUs - b.mUserUs;
    d.mSystemUs = a.mSystemUs - b.mSystemUs;
    d.mVoluntarySwitches = a.mVoluntarySwitches - b.mVoluntarySwitches;
    d.mInvoluntarySwitches = a.mInvoluntarySwitches - b.mInvoluntarySwitches;
    return d;
}

Sample FromUsage(double seconds, const PlatformProcessUsage& used)
{
    Sample s;
    s.mSeconds = seconds;
    s.mSwitches = double(used.mVoluntarySwitches);
    s.mCpuUs = double(used.mUserUs + used.mSystemUs);
    return s;
}

Sample ProjectTransfer(CTftpClient& client, u16 port, bool write, const std::string& name,
                       const Bytes& content, const fs::path& stored)
{
    LByteBuf received;
    const PlatformProcessUsage before = PlatformUsageOfSelf();
    const double seconds = RunProjectTransfer(
        client, testsupport::Loopback6(port), write, name, [&]() -> LByteStream* {
            auto* stream = new LBufStream;
            // A write takes its bytes straight from content; InitOnBuffer wants a pointer to
            // non-const bytes, hence the cast. A read goes into a buffer that starts empty.
            if (write)
                stream->InitOnBuffer(const_cast<u8*>(content.data()), content.size());
            else
                stream->InitOnHandle(received);
            return stream;
        });
    // The second snapshot comes before the check below, so reading back 4 MiB and comparing it is
    // not charged to the client.
    Sample s = FromUsage(seconds, Minus(PlatformUsageOfSelf(), before));
    // A write is checked against what the server stored, a read against the bytes in memory;
    // stored is not looked at for a read. A mismatch turns the run into a failure.
    const bool same = write ? GetFile(stored) == content
                            : Bytes(received.Data(), received.Data() + received.Size()) == content;
    if (!same)
        s.mSeconds = -1;
    return s;
}

// Runs a client program to its end; its usage comes from the ended children's account.
Sample ChildTransfer(const std::vector<std::string>& argv, const fs::path& result,
                     const Bytes& content)
{
    // A child enters this account once it has ended and been waited for, hence the second snapshot
    // after Wait. The server is a child too, but main stops it after the last run, so its use
    // stays out of the difference.
    const PlatformProcessUsage before = PlatformUsageOfChildren();
    PlatformChildProcess child;
    // The clock starts before the program does, so its start-up and exit are part of the time,
    // unlike in ProjectTransfer, where the client already exists.
    const auto start = Clock::now();
    if (!child.Start(argv, true))  // atftp reports the options it got there
        return Sample();
    const int status = child.Wait();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Sample s = FromUsage(status == 0 ? seconds : -1, Minus(PlatformUsageOfChildren(), before));
    if (GetFile(result) != content)
        s.mSeconds = -1;
    return s;
}

// local is the source for -T and the target for -o. The block size is passed even when it is the
// 512 bytes TFTP uses without the option.
std::vector<std::string> CurlArgs(u16 port, bool write, u32 blockSize, const std::string& name,
                                  const fs::path& local)
{
    return {"curl", "-s", "-S", "--tftp-blksize", std::to_string(blockSize), write ? "-T" : "-o",
            local.string(), "tftp://[::1]:" + std::to_string(port) + "/" + name};
}

std::vector<std::string> AtftpArgs(u16 port, bool write, u32 blockSize, const std::string& name,
                                   const fs::path& local)
{
    std::vector<std::string> argv = {"atftp"};
    // TFTP uses 512-byte blocks when no blksize is asked for, so the option is left out then.
    // Otherwise name and value form one argument with a space inside, such as "blksize 1428".
    if (blockSize != kTftpDefaultBlockSize) {
        argv.push_back("--option");
        argv.push_back("blksize " + std::to_string(blockSize));
    }
    argv.insert(argv.end(), {write ? "-p" : "-g", "-r", name, "-l", local.string(), "::1",
                             std::to_string(port)});
    return argv;
}

// The median sample by time; a failed run makes the whole a failure.
Sample Median(std::vector<Sample> runs)
{
    // Checked before sorting: a failed run has -1 and would otherwise come first as the fastest.
    for (const Sample& s : runs) {
        if (s.mSeconds < 0)
            return Sample();
    }
    if (runs.empty())
        return Sample();
    std::sort(runs.begin(), runs.end(),
              [](const Sample& a, const Sample& b) { return a.mSeconds < b.mSeconds; });
    // The whole sample is returned, so its switches and processor time belong to the same run as
    // its time. With 5 runs it is the third fastest, with 4 also the third.
    return runs[runs.size() / 2];
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintRow(const char* direction, const char* who, const Sample& s, u32 blocks, double bareUs)
{
    if (s.mSeconds < 0) {
        std::printf("  %-5s  %-14s  failed\n", direction, who);
        return;
    }
    // For example 0.1 s for 2938 blocks gives 34.04 us per block and 40 MiB/s; with a bare round
    // trip of 20 us the column "above" shows 14.04.
    const double perBlock = s.mSeconds * 1e6 / blocks;
    std::printf("  %-5s  %-14s %8.1f %8.1f %9.2f %9.2f %8.2f %8.2f\n", direction, who,
                s.mSeconds * 1000.0, double(kFileSize) / (1 << 20) / s.mSeconds, perBlock,
                perBlock - bareUs, s.mSwitches / blocks, s.mCpuUs / blocks);
}

struct Mode {
    const char* mTitle;
    bool mRefuse;    // the server refuses the option: everyone uses 512-byte blocks
    u32 mBlockSize;
};

}  // namespace

int main(int argc, char** argv)
{
    PlatformCoreApp app(argc, argv);
    if (!app.IsValid())
        return 1;
    // atoi gives 0 for text that is no number, and max raises that and negative numbers to 1, so
    // there is at least one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (!fs::exists(kServer)) {
        std::printf("TftpBench: %s is not installed; nothing measured\n", kServer);
        return 0;
    }
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec) /
                            ("tavrix-tftp-bench-" + std::to_string(std::random_device()()));
    fs::create_directory(folder, ec);
    // in.tftpd gives up root for an ordinary account while it serves, and that account has to
    // create the uploads here. create_directory is subject to the umask, so the mode is set
    // afterwards.
    fs::permissions(folder, fs::perms::all, fs::perm_options::replace, ec);
    Bytes content(kFileSize);
    // The fixed seed gives the same bytes each time, and their irregular pattern makes a lost,
    // doubled or misplaced block show up in the comparison.
    std::mt19937 random(1);
    for (u8& b : content)
        b = u8(random());
    PutFile(folder / "bench.bin", content);

    std::printf("TFTP, %zu bytes over ::1 against tftpd-hpa; medians of %d interleaved runs\n",
                kFileSize, runs);
    std::printf("(per block: the time per block; above: that minus the bare UDP lock-step round "
                "trip; wake-ups: voluntary context switches per block; cpu: user + system time "
                "per block)\n");
    const Mode modes[] = {{"block size 1428 (negotiated)", false, kTftpBlockSize},
                          {"block size 512 (the server refuses the option)", true,
                           kTftpDefaultBlockSize}};
    int failures = 0;
    for (const Mode& mode : modes) {
        const u32 b = mode.mBlockSize;
        // TFTP ends with a block shorter than the others, empty if need be, hence the + 1: 4194304
        // / 1428 is 2937, so 2938 blocks; 4194304 / 512 is 8192, so 8193.
        const u32 blocks = u32(kFileSize / b + 1);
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
        // This unmeasured read waits for the server to come up and shows whether it serves at all.
        // A failure here is a missing precondition, not a failed benchmark, so the program ends
        // with 0.
        if (ProjectTransfer(client, port, false, "bench.bin", content, {}).mSeconds < 0) {
            std::printf("TftpBench: tftpd-hpa does not answer (it serves only when started as "
                        "root); nothing measured\n");
            fs::remove_all(folder, ec);
            return 0;
        }
        // Back to the defaults before measuring, so the short request interval does not affect the
        // figures.
        client.SetTimings(CTftpTimings());

        std::vector<double> bareRead, bareWrite;
        std::vector<Sample> ours[2], curl[2], atftp[2];  // [0] read, [1] write
        // Each round runs the bare trips and the three clients one after another, so a change in
        // the machine's load meets them alike rather than one client's whole series.
        for (int i = 0; i < runs; ++i) {
            // The sizes are those of the packets in one lock step: a read trades a 4-byte ACK for
            // a DATA packet of 4 + b bytes (1432 for b = 1428), a write the other way round.
            bareRead.push_back(BareRoundTripUs(4, 4 + b, kBareRoundTrips));
            bareWrite.push_back(BareRoundTripUs(4 + b, 4, kBareRoundTrips));
            const fs::path got = folder / "got.bin";
            ours[0].push_back(ProjectTransfer(client, port, false, "bench.bin", content, {}));
            // curl and atftp download to the same path. Without the removal a client that wrote
            // nothing could pass with its predecessor's file.
            fs::remove(got, ec);
            curl[0].push_back(ChildTransfer(CurlArgs(port, false, b, "bench.bin", got), got, content));
            fs::remove(got, ec);
            atftp[0].push_back(ChildTransfer(AtftpArgs(port, false, b, "bench.bin", got), got, content));
            for (const char* who : {"ours", "curl", "atftp"}) {
                const std::string name = std::string("up-") + who + ".bin";
                // Likewise for uploads: a copy left from the previous round would match the
                // content.
                fs::remove(folder / name, ec);
                if (who[0] == 'o')
                    ours[1].push_back(ProjectTransfer(client, port, true, name, content, folder / name));
                else if (who[0] == 'c')
                    curl[1].push_back(ChildTransfer(CurlArgs(port, true, b, name, folder / "bench.bin"),
                                                    folder / name, content));
                else
                    atftp[1].push_back(ChildTransfer(AtftpArgs(port, true, b, name, folder / "bench.bin"),
                                                     folder / name, content));
            }
        }
        tftpd.Stop();
        const double bare[2] = {Median(bareRead), Median(bareWrite)};
        std::printf("\n%s: %u blocks; bare lock-step round trip %.2f us (read), %.2f us (write)\n",
                    mode.mTitle, blocks, bare[0], bare[1]);
        std::printf("  %-5s  %-14s %8s %8s %9s %9s %8s %8s\n", "", "client", "ms", "MiB/s",
                    "us/block", "above", "wake-ups", "cpu us");
        for (int d = 0; d < 2; ++d) {
            const char* direction = d == 0 ? "read" : "write";
            const Sample o = Median(ours[d]), c = Median(curl[d]), a = Median(atftp[d]);
            PrintRow(direction, "project client", o, blocks, bare[d]);
            PrintRow(direction, "curl", c, blocks, bare[d]);
            PrintRow(direction, "atftp", a, blocks, bare[d]);
            // The ratio needs a valid time of the project and of at least one peer. With 0.12 s
            // against curl's 0.10 s and a failed atftp it prints 1.20: the project is slower.
            if (o.mSeconds > 0 && (c.mSeconds > 0 || a.mSeconds > 0)) {
                double best = 1e9;
                for (const Sample& s : {c, a}) {
                    // A failed peer carries -1, which min would take for the best time.
                    if (s.mSeconds > 0)
                        best = std::min(best, s.mSeconds);
                }
                std::printf("  %-5s  project / faster peer: %.2f\n", direction, o.mSeconds / best);
            }
            for (const Sample& s : {o, c, a})
                failures += s.mSeconds < 0 ? 1 : 0;
        }
    }

    std::printf("\nwhere the project's time per block goes (medians, us; a lock-step peer of the "
                "benchmark's own stamps its packets, the client's stream stamps each block; bare "
                "lock-step round trip now %.2f us)\n",
                BareRoundTripUs(4, 4 + kTftpBlockSize, kBareRoundTrips));
    std::printf("  %-18s %9s %9s %11s %11s %9s\n", "", "us/block", "median", "to client",
                "to peer", "peer");
    // Four traces that do not use the server, since TraceTransfer brings its own peer. A failed
    // one is counted and the others still run.
    for (u32 b : {kTftpBlockSize, kTftpDefaultBlockSize}) {
        for (bool write : {false, true}) {
            CTftpClient client(LRunLoopHost::Main(), 0);
            const HopTrace t = TraceTransfer(client, write, b, content);
            const std::string what = std::string(write ? "write" : "read") + " " + std::to_string(b);
            if (!t.mOk) {
                std::printf("  %-18s failed\n", what.c_str());
                ++failures;
                continue;
            }
            std::printf("  %-18s %9.2f %9.2f %11.2f %11.2f %9.2f\n", what.c_str(), t.mPerBlockUs,
                        t.mMedianBlockUs, t.mToClientUs, t.mToPeerUs, t.mPeerUs);
        }
    }
    std::printf("  (us/block: the mean, median: the median block; read: to client = DATA sent "
                "until the block is in the client's stream, to peer = from there until the ACK is "
                "in the peer's hands;\n"
                "   write: to client = ACK sent until the client reads the next block, to peer = "
                "from there until that DATA is in the peer's hands)\n");
    const HandOverTrace h = TraceHandOver(5000);
    if (h.mOk) {
        std::printf("  a datagram through the socket watcher: %.2f us until its callback runs, "
                    "%.2f us more until a main-loop timer it arms runs\n",
                    h.mToWatcherUs, h.mToMainUs);
    } else {
        std::printf("  hand-over through the socket watcher: failed\n");
        ++failures;
    }
    const PieceCosts pieces = MeasurePieces();
    std::printf("  pieces: a %u-byte block written to a growing memory stream %.3f us; an armed "
                "run-loop timer armed again %.3f us; a main-loop timer armed for 0 ms runs after "
                "%.2f us\n",
                kTftpBlockSize, pieces.mStreamWriteUs, pieces.mReArmUs, pieces.mTimerHopUs);
    fs::remove_all(folder, ec);
    return failures == 0 ? 0 : 1;
}
