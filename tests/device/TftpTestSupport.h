#pragma once

// Helpers of the TFTP client's tests: the main loop run inside a time box, loopback addresses,
// an owner that runs one read or write and keeps what happened, the device emulator as a child
// process, and a scripted peer made of the project's own UDP socket.
//
// Every peer listens on loopback only.

#include "device/CTftpClient.h"
#include "device/CUdpSocket.h"
#include "device/NetAddr.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"
#include "framework/LCFTimer.h"
#include "framework/LRunLoopHost.h"
#include "platform/PlatformChildProcess.h"
#include "platform/PlatformRunLoop.h"
#include "tests/support/LoopbackAddr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tftptest {

using Bytes = std::vector<u8>;

constexpr u32 kBoxMs = 60000;  // guard of every loop run; ends the loop and fails the test

using testsupport::Loopback6;
using testsupport::LoopbackIndex;

inline Bytes RandomBytes(size_t n, u32 seed)
{
    std::mt19937 random(seed);
    Bytes out(n);
    for (u8& b : out)
        b = u8(random());
    return out;
}

// Runs the main loop until done() holds; false when the time box ended it first.
inline bool RunMainUntil(const std::function<bool()>& done, u32 boxMs = kBoxMs)
{
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    bool expired = false;
    PlatformRunLoopTimer box([](void* e) { *static_cast<bool*>(e) = true; }, &expired);
    box.Attach(loop);
    box.ArmIn(boxMs);
    while (!done() && !expired)
        loop->RunOnce(50);
    box.Invalidate();
    return !expired;
}

// A fresh folder, removed with its files.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device seed;
        std::error_code ec;
        for (int attempt = 0; attempt < 100 && mPath.empty(); ++attempt) {
            auto p = std::filesystem::temp_directory_path(ec) /
                     ("tavrix-tftp-" + std::to_string(std::mt19937_64(seed())()));
            if (std::filesystem::create_directory(p, ec))
                mPath = p;
        }
    }
    ~TempFolder()
    {
        std::error_code ec;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

    static void Put(const std::filesystem::path& file, const Bytes& bytes)
    {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static bool Get(const std::filesystem::path& file, Bytes& bytes)
    {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        return true;
    }

private:
    std::filesystem::path mPath;
};

// What the owner saw of one session.
struct Outcome {
    int mNewTransfers = 0;
    int mTransfersDone = 0;
    int mSessionDone = 0;
    u32 mResult = 99;
    u32 mErrorCode = 0;
    u32 mSessionError = 0;
    u32 mBlockSize = 0;
    Bytes mData;  // what a read received

    bool Succeeded() const
    {
        return mNewTransfers == 1 && mTransfersDone == 1 && mResult == kTftpResultOk &&
               mSessionDone >= 1;
    }
};

// An owner of sessions as the device link's owners are: it begins every transfer offered.
class TftpOwner {
public:
    TftpOwner(CTftpClient& client, u32 interfaceIndex)
        : mClient(client), mInterface(interfaceIndex)
    {
    }
    ~TftpOwner() { Close(); }

    // Called at each new transfer before it is begun.
    std::function<void(CTftpSession*, CTftpTransfer*)> mOnNewTransfer;
    // Called at each finished transfer.
    std::function<void(CTftpTransfer*)> mOnTransferDone;
    // Makes the stream of each transfer begun (null: one over the content or a buffer).
    std::function<LByteStream*()> mMakeStream;
    // False: the owner answers new transfers without beginning them.
    bool mBegin = true;

    // Opens and starts a session; the loop is not run.
    CTftpSession* Open(const NetAddr& peer, bool write, const std::string& file,
                       const Bytes* content = nullptr,
                       const std::vector<std::pair<std::string, std::string>>& options = {})
    {
        Close();
        mOutcome = Outcome();
        mContent = content ? *content : Bytes();
        mBuffers.clear();
        mSession = mClient.OpenSession(peer, write ? 1 : 0, LStr(file.c_str()), this, Callback,
                                       mInterface);
        if (!mSession)
            return nullptr;
        for (const auto& [name, value] : options)
            mSession->AddOption(LStr(name.c_str()), LStr(value.c_str()));
        mSession->StartRequest();
        return mSession;
    }
    // Runs the loop until the session is done; false when the time box ended it.
    bool Finish(u32 boxMs = kBoxMs)
    {
        const bool inTime = RunMainUntil([this] { return mOutcome.mSessionDone > 0; }, boxMs);
        Close();  // the read streams are flushed into their buffers
        if (!mBuffers.empty())
            mOutcome.mData.assign(mBuffers[0]->Data(), mBuffers[0]->Data() + mBuffers[0]->Size());
        return inTime;
    }
    bool Read(const NetAddr& peer, const std::string& file)
    {
        return Open(peer, false, file) && Finish();
    }
    bool Write(const NetAddr& peer, const std::string& file, const Bytes& content)
    {
        return Open(peer, true, file, &content) && Finish();
    }
    void Close()
    {
        if (mSession)
            mClient.CloseSession(mSession);
        mSession = nullptr;
    }

    const Outcome& Result() const { return mOutcome; }
    CTftpSession* Session() const { return mSession; }

private:
    static void Callback(void* context, u32 code, CTftpSession* session, CTftpTransfer* t, u32)
    {
        auto* self = static_cast<TftpOwner*>(context);
        Outcome& o = self->mOutcome;
        if (code == kTftpNewTransfer) {
            ++o.mNewTransfers;
            if (self->mOnNewTransfer)
                self->mOnNewTransfer(session, t);
            if (!self->mBegin)
                return;
            if (self->mMakeStream) {
                t->BeginTransfer(self->mMakeStream());
                return;
            }
            auto* stream = new LBufStream;
            if (session->IsWrite())
                stream->InitOnBuffer(self->mContent.data(), self->mContent.size());
            else {
                self->mBuffers.push_back(std::make_unique<LByteBuf>());
                stream->InitOnHandle(*self->mBuffers.back());
            }
            t->BeginTransfer(stream);
        } else if (code == kTftpTransferDone) {
            ++o.mTransfersDone;
            o.mResult = t->Result();
            o.mErrorCode = t->ErrorCode();
            o.mBlockSize = t->BlockSize();
            if (self->mOnTransferDone)
                self->mOnTransferDone(t);
        } else if (code == kTftpSessionDone) {
            ++o.mSessionDone;
            o.mSessionError = session->Error();
        }
    }

    CTftpClient& mClient;
    u32 mInterface;
    CTftpSession* mSession = nullptr;  // owned by the client while open
    Outcome mOutcome;
    Bytes mContent;   // what a write sends
    std::vector<std::unique_ptr<LByteBuf>> mBuffers;  // what each read transfer receives
};

// tests/device/tvx_emulator.py as a child process on a free port of ::1, keeping its files in
// a folder of its own (<root>/tvk/NAME).
class Emulator {
public:
    Emulator() = default;
    ~Emulator() { Stop(); }

    // False (with the reason in Error()) when it did not start.
    bool Start(const std::vector<std::string>& extra = {})
    {
        // Beside this file; CTest also names the source folder.
        const char* source = std::getenv("TAVRIX_SOURCE_DIR");
        const std::string script =
            source ? std::string(source) + "/tests/device/tvx_emulator.py"
                   : (std::filesystem::path(__FILE__).parent_path() / "tvx_emulator.py").string();
        std::vector<std::string> argv = {"python3", script, "--bind", "::1", "--port", "0",
                                         "--timeout-ms", "200", "--root",
                                         mRoot.Path().string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        if (mRoot.Path().empty() || !mProcess.Start(argv)) {
            mError = "cannot run " + script;
            return false;
        }
        std::string line;
        if (!mProcess.ReadLine(line, 15000)) {
            mError = "the emulator did not report ready";
            return false;
        }
        const size_t at = line.find("\"port\": ");
        if (at == std::string::npos) {
            mError = "unexpected first line: " + line;
            return false;
        }
        mPort = u16(std::atoi(line.c_str() + at + 8));
        return mPort != 0;
    }
    void Stop() { mProcess.Stop(); }

    u16 Port() const { return mPort; }
    NetAddr Address() const { return Loopback6(mPort); }
    const std::string& Error() const { return mError; }
    // The device file "/tvk/<name>" on disk.
    std::filesystem::path File(const std::string& name) const
    {
        return mRoot.Path() / "tvk" / name;
    }

private:
    TempFolder mRoot;
    PlatformChildProcess mProcess;
    u16 mPort = 0;
    std::string mError;
};

// A TFTP peer played by the test: a UDP socket on an own port whose datagrams the handler gets
// on the main loop. The handler answers with Send.
class ScriptedPeer {
public:
    using Handler = std::function<void(ScriptedPeer&, const NetAddr& from, const Bytes& packet)>;

    explicit ScriptedPeer(u8 ipv6 = 1)
        : mSocket(this, OnSocket), mDrain(LRunLoopHost::Main(), this, OnDrain)
    {
        mOpen = mSocket.Open(0, ipv6, 0, 0) == 0 && mSocket.BindToInterface(LoopbackIndex());
        NetAddr from;
        u8 scratch[8];
        mSocket.RecvFrom(from, scratch, sizeof scratch);  // arms the readable watch
    }

    bool IsOpen() const { return mOpen; }
    u16 Port() const { return mSocket.LocalPort(); }
    void Send(const NetAddr& to, const Bytes& packet)
    {
        mSocket.SendTo(to, packet.data(), u32(packet.size()));
    }

    Handler mHandler;
    std::vector<Bytes> mReceived;  // every datagram, in order

private:
    static void OnSocket(void* self, u32) { static_cast<ScriptedPeer*>(self)->mDrain.Arm(0); }
    static void OnDrain(void* self)
    {
        auto* peer = static_cast<ScriptedPeer*>(self);
        for (;;) {
            u8 buffer[2048];
            NetAddr from;
            const i32 n = peer->mSocket.RecvFrom(from, buffer, sizeof buffer);
            if (n <= 0)
                return;
            peer->mReceived.emplace_back(buffer, buffer + n);
            if (peer->mHandler)
                peer->mHandler(*peer, from, peer->mReceived.back());
        }
    }

    CUdpSocket mSocket;
    LCFTimer mDrain;
    bool mOpen = false;
};

// The value of the first received option named name (any case); empty when there is none.
inline std::string OptionValue(const CTftpTransfer* t, const char* name)
{
    const i32 i = t->Options().Find(name);
    return i >= 0 ? std::string(t->Options().Value(u32(i)).CStr()) : std::string();
}

// Packets as a peer sends them.
inline Bytes Packet16(u16 opcode, u16 number)
{
    return Bytes{u8(opcode >> 8), u8(opcode), u8(number >> 8), u8(number)};
}
inline Bytes DataPacket(u16 block, const Bytes& data)
{
    Bytes p = Packet16(3, block);
    p.insert(p.end(), data.begin(), data.end());
    return p;
}
inline Bytes OackPacket(const std::vector<std::pair<std::string, std::string>>& options)
{
    Bytes p{0, 6};
    for (const auto& [name, value] : options) {
        p.insert(p.end(), name.begin(), name.end());
        p.push_back(0);
        p.insert(p.end(), value.begin(), value.end());
        p.push_back(0);
    }
    return p;
}
inline u16 Opcode(const Bytes& p)
{
    return p.size() >= 2 ? u16((p[0] << 8) | p[1]) : 0;
}
inline u16 Number(const Bytes& p)
{
    return p.size() >= 4 ? u16((p[2] << 8) | p[3]) : 0;
}

}  // namespace tftptest
