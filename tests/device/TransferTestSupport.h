#pragma once

// Helpers of the device operation tests: a progress dialog played by the main loop, the
// device emulator with its files in a folder and its journal (tvx_device_files.py), and the
// clocks that keep a failing step short.

#include "device/CTransferWaiter.h"
#include "device/TftpFileOps.h"
#include "foundation/LTicks.h"
#include "platform/PlatformChildProcess.h"
#include "platform/PlatformRunLoop.h"

#include "TftpTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace transfertest {

using tftptest::Bytes;

// The protocol's clocks shortened: no answer fails after 11 sends 100 ms apart, a stopped
// read after 1 s, a stopped write after 1.5 s.
inline CTftpTimings FastTimings()
{
    CTftpTimings t;
    t.mRequestIntervalMs = 100;
    t.mReadIdleMs = 1000;
    t.mWriteIdleMs = 1500;
    return t;
}

// The progress dialog: each modal step runs the main loop once. It cancels (result 2, as the
// escape button) when mCancelWhen says so, unless cancelling was disabled, and when its time
// box runs out (the test fails then instead of hanging).
class LoopWaiter : public CTransferWaiter {
public:
    explicit LoopWaiter(u32 boxMs = 60000) : mBoxMs(boxMs) {}

    u32 RunModal(u32 maxMs) override
    {
        EXPECT_LE(maxMs, kTftpWaitSliceMs);
        if (mSteps++ == 0)
            mStart = GetTicks();
        if (!mCancelDisabled && mCancelWhen && mCancelWhen()) {
            ++mCancels;
            return 2;
        }
        if (TicksDiff(GetTicks(), mStart) > i32(mBoxMs)) {
            ADD_FAILURE() << "the operation outlived its time box of " << mBoxMs << " ms";
            return 2;
        }
        PlatformRunLoop::Main()->RunOnce(maxMs);
        return 0;
    }
    void DisableCancel() override { mCancelDisabled = true; }

    std::function<bool()> mCancelWhen;
    u32 mSteps = 0;
    u32 mCancels = 0;
    bool mCancelDisabled = false;

private:
    u32 mBoxMs;
    LTicks mStart = 0;
};

// One line of the emulator's journal.
struct JournalEntry {
    std::string mEvent; // "request" or "stored"
    std::string mOp;    // "read" or "write" (requests)
    std::string mFile;
    std::string mLine;  // as written
    Bytes mData;        // what a write stored

    bool HasOption(const std::string& name, const std::string& value) const
    {
        return mLine.find("[\"" + name + "\", \"" + value + "\"]") != std::string::npos;
    }
    bool HasOptionNamed(const std::string& name) const
    {
        return mLine.find("[\"" + name + "\", ") != std::string::npos;
    }
};

// The text of "key": "..." in a JSON line written by json.dumps (no escapes in our values).
inline std::string JsonText(const std::string& line, const std::string& key)
{
    const std::string lead = "\"" + key + "\": \"";
    const size_t at = line.find(lead);
    if (at == std::string::npos)
        return "";
    const size_t start = at + lead.size();
    return line.substr(start, line.find('"', start) - start);
}

inline Bytes FromHex(const std::string& hex)
{
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(u8(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    return out;
}

// The emulator as a child process, optionally inside a network namespace, keeping its files
// in a folder of its own (<root>/tvk/NAME, <root>/sys/NAME) and its journal beside them.
class DeviceEmulator {
public:
    // prefix: what the emulator runs under (e.g. {"ip", "netns", "exec", NAME}); bind: the
    // numeric address it listens on.
    DeviceEmulator(std::vector<std::string> prefix, std::string bind)
        : mPrefix(std::move(prefix)), mBind(std::move(bind))
    {
    }
    ~DeviceEmulator() { Stop(); }

    // Starts it afresh: the files in the folder stay, the journal is emptied. False with the
    // reason in Error() when it did not report ready.
    bool Start(const std::vector<std::string>& extra = {}, u16 port = 0)
    {
        Stop();
        const char* source = std::getenv("TAVRIX_SOURCE_DIR");
        const std::string script =
            source ? std::string(source) + "/tests/device/tvx_emulator.py"
                   : (std::filesystem::path(__FILE__).parent_path() / "tvx_emulator.py").string();
        std::error_code ec;
        std::filesystem::remove(Journal(), ec);
        std::vector<std::string> argv = mPrefix;
        argv.insert(argv.end(), {"python3", script, "--bind", mBind, "--port",
                                 std::to_string(port), "--timeout-ms", "200", "--root",
                                 mRoot.Path().string(), "--journal", Journal().string()});
        argv.insert(argv.end(), extra.begin(), extra.end());
        if (mRoot.Path().empty() || !mProcess.Start(argv)) {
            mError = "cannot run " + script;
            return false;
        }
        std::string line;
        if (!mProcess.ReadLine(line, 15000) || line.find("\"event\": \"ready\"") == std::string::npos) {
            mError = "the emulator did not report ready: " + line;
            return false;
        }
        const size_t at = line.find("\"port\": ");
        mPort = u16(std::atoi(line.c_str() + at + 8));
        return mPort != 0;
    }
    // Ends it, so that every transfer it served is in the journal.
    void Stop() { mProcess.Stop(); }

    u16 Port() const { return mPort; }
    const std::string& Error() const { return mError; }

    std::filesystem::path File(const std::string& devicePath) const
    {
        return mRoot.Path() / devicePath.substr(1);
    }
    void Put(const std::string& devicePath, const Bytes& bytes) const
    {
        tftptest::TempFolder::Put(File(devicePath), bytes);
    }
    // False when the device holds no such file.
    bool Get(const std::string& devicePath, Bytes& bytes) const
    {
        return tftptest::TempFolder::Get(File(devicePath), bytes);
    }
    void Remove(const std::string& devicePath) const
    {
        std::error_code ec;
        std::filesystem::remove(File(devicePath), ec);
    }
    // Every file the device holds goes.
    void Clear() const
    {
        std::error_code ec;
        std::filesystem::remove_all(mRoot.Path() / "tvk", ec);
        std::filesystem::remove_all(mRoot.Path() / "sys", ec);
    }

    std::vector<JournalEntry> ReadJournal() const
    {
        std::vector<JournalEntry> out;
        std::ifstream in(Journal());
        for (std::string line; std::getline(in, line);) {
            JournalEntry e;
            e.mEvent = JsonText(line, "event");
            e.mOp = JsonText(line, "op");
            e.mFile = JsonText(line, "file");
            e.mData = FromHex(JsonText(line, "data"));
            e.mLine = line;
            out.push_back(std::move(e));
        }
        return out;
    }
    // The files of the requests, in order; requests repeated one after the other (resends)
    // count once.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> out;
        for (const JournalEntry& e : ReadJournal()) {
            if (e.mEvent == "request" && (out.empty() || out.back() != e.mFile))
                out.push_back(e.mFile);
        }
        return out;
    }
    // True once a request for file came in.
    bool WasAskedFor(const std::string& file) const
    {
        for (const JournalEntry& e : ReadJournal()) {
            if (e.mEvent == "request" && e.mFile == file)
                return true;
        }
        return false;
    }
    // What the last completed write of file stored; false when none completed.
    bool Stored(const std::string& file, Bytes& data) const
    {
        bool found = false;
        for (const JournalEntry& e : ReadJournal()) {
            if (e.mEvent == "stored" && e.mFile == file) {
                data = e.mData;
                found = true;
            }
        }
        return found;
    }

private:
    std::filesystem::path Journal() const { return mRoot.Path() / "journal.jsonl"; }

    std::vector<std::string> mPrefix;
    std::string mBind;
    tftptest::TempFolder mRoot;
    PlatformChildProcess mProcess;
    u16 mPort = 0;
    std::string mError;
};

} // namespace transfertest
