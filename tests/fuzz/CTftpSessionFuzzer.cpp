// libFuzzer target for the TFTP client's receive path: one session per input (a read or a
// write, unicast or multicast), fed the input's datagrams as if they came from a few senders
// on loopback, with the timers of the protocol run in between. Whatever the datagrams, nothing
// may read or write out of bounds, crash or leak.
//
// Input: byte 0 the mode (bit 0 write, bit 1 multicast peer), then records of
// {u8 sender, u8 length high, u8 length low, length bytes}.

#include "device/CTftpClient.h"
#include "device/NetAddr.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"
#include "framework/LRunLoopHost.h"
#include "platform/PlatformCoreApp.h"
#include "platform/PlatformRunLoop.h"
#include "tests/support/LoopbackAddr.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Port 9 (discard) on ::1: the requests go nowhere.
constexpr u16 kPeerPort = 9;

using testsupport::Loopback6;
using testsupport::LoopbackIndex;

struct Owner {
    u8 mSource[3000] = {};
    std::vector<LByteBuf*> mTargets;

    ~Owner()
    {
        for (LByteBuf* b : mTargets)
            delete b;
    }

    static void Callback(void* context, u32 code, CTftpSession* session, CTftpTransfer* t, u32)
    {
        auto* owner = static_cast<Owner*>(context);
        if (code != kTftpNewTransfer)
            return;
        auto* stream = new LBufStream;
        if (session->IsWrite()) {
            stream->InitOnBuffer(owner->mSource, sizeof owner->mSource);
        } else {
            owner->mTargets.push_back(new LByteBuf);
            stream->InitOnHandle(*owner->mTargets.back());
        }
        t->BeginTransfer(stream);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static PlatformCoreApp app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CTftpClient* const client = new CTftpClient(LRunLoopHost::Main(), 0);
    static const u32 loopback = LoopbackIndex();
    if (size < 1)
        return 0;
    const bool write = data[0] & 1;
    NetAddr peer = Loopback6(kPeerPort);
    if (data[0] & 2)
        peer.mAddr[0] = 0xFF, peer.mAddr[1] = 0x01;  // node-local multicast: never leaves
    Owner owner;
    CTftpSession* session =
        client->OpenSession(peer, write ? 1 : 0, LStr("/tvk/tvxsetting"), &owner, Owner::Callback,
                            loopback);
    if (!session)
        return 0;
    session->StartRequest();
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    size_t at = 1;
    while (at + 3 <= size) {
        const u8 sender = data[at];
        size_t length = (size_t(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        if (length > size - at)
            length = size - at;
        // Senders 0 to 3: ::1 on four ports; others: ::ffff:127.0.0.1.
        NetAddr from = Loopback6(u16(40000 + (sender & 3)));
        if (sender & 4) {
            from.mAddr[10] = 0xFF, from.mAddr[11] = 0xFF, from.mAddr[12] = 127, from.mAddr[15] = 1;
        }
        session->HandleDatagram(from, data + at, u32(length));
        at += length;
        loop->RunOnce(0);  // reports that are due
    }
    loop->RunOnce(0);
    client->CloseSession(session);
    return 0;
}
