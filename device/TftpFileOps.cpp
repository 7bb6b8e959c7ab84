/*
 * Turns callback-driven TFTP sessions into blocking calls. RunFileOp keeps a CTftpTransferStatus
 * on its stack, opens a session with it as the context and runs modal steps until
 * OnTftpTransferEvent marks the transfer done or the session finished. The callback gives each new
 * transfer a CStatusStream, which moves the bytes between the transfer and the array named in the
 * status. The other operations convert records, streams and buffers to or from whole arrays around
 * that one routine.
 */
#include "device/TftpFileOps.h"

#include "device/CTransferWaiter.h"
#include "device/LNetIfList.h"
#include "document/CRecordReader.h"
#include "document/RecordChunkWriter.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteStream.h"
#include "foundation/NumberText.h"
#include "framework/LRunLoopHost.h"

#include <cstring>

namespace {

constexpr u32 kSourcePiece = 256;

// The stream of one transfer: a read writes into the status's buffer, a write reads from it.
// Once a newer transfer has begun (or for a transfer that is refused, generation 0) every call
// fails, which ends the stale transfer with an error instead of mixing its data in.
class CStatusStream final : public LByteStream {
public:
    CStatusStream(CTftpTransferStatus* status, u32 generation)
        : LByteStream(kStreamWritable), mStatus(status), mGeneration(generation)
    {
    }

    void Seek(u64 position) override { mPosition = position; }
    void Flush() override {}
    void Write(const void* bytes, u64 count) override
    {
        if (!Current()) {
            SetError(kStreamErrWrite);
            return;
        }
        if (!MayWrite(count))
            return;
        LArrayOf<u8>& buffer = *mStatus->mBuffer;
        // The position has 64 bits but the array takes a u32 offset, so the end is checked before
        // the casts. Position 0xFFFFFFF0 with 0x20 bytes ends at 0x100000010 and fails instead of
        // wrapping to the start of the array.
        if (mPosition + count > 0xFFFFFFFFu ||
            !buffer.Write(u32(mPosition), static_cast<const u8*>(bytes), u32(count))) {
            SetError(kStreamErrWrite);
            return;
        }
        mPosition += count;
    }
    void Read(void* destination, u64& count) override
    {
        if (!Current()) {
            SetError(kStreamErrRead);
            count = 0;
            return;
        }
        const LArrayOf<u8>& buffer = *mStatus->mSource;
        // The comparison comes first because the subtraction is unsigned and would wrap for a
        // position past the end. The end of the source shows as a short or zero count, not as an
        // error: with 1000 bytes and the position at 900, a request for 512 gives 100.
        const u64 left = mPosition < buffer.Count() ? buffer.Count() - mPosition : 0;
        if (count > left)
            count = left;
        if (count)
            std::memcpy(destination, buffer.Data() + mPosition, size_t(count));
        mPosition += count;
    }

private:
    // A stream that already has an error stays unusable. Generation 0 needs its own test because
    // the counter in the status also starts at 0, so a refused stream would otherwise match it
    // before the first accepted transfer.
    bool Current() const
    {
        return !HasError() && mGeneration != 0 && mGeneration == mStatus->mGeneration;
    }

    CTftpTransferStatus* mStatus; // not owned; outlives the session
    u32 mGeneration;
};

// Ports are left out of the comparison because a TFTP server answers from a port it picks for the
// transfer, not from the one the request went to.
bool FromDevice(const CTftpSession* session, const CTftpTransfer* transfer)
{
    return transfer->Peer().SameHost(session->Peer());
}

// Steps 1 to 4 of a file operation: a write sends source, a read fills received.
u32 RunFileOp(CTftpClient& client, const CDeviceLink& link, CTransferWaiter& waiter,
              const char* file, const LArrayOf<u8>* source, LArrayOf<u8>* received, u32 mode)
{
    // The callback and the streams hold the address of this local, so the session must not outlive
    // it. Which of source and received is null decides the direction.
    CTftpTransferStatus status;
    status.mSource = source;
    status.mBuffer = received;
    status.mPut = source ? 1 : 0;
    const bool put = source != nullptr;
    CTftpSession* session = client.OpenSession(link.mAddress, status.mPut, LStr(file), &status,
                                               OnTftpTransferEvent, link.mInterface);
    if (!session)
        return kTftpOpFailed;
    // Options travel inside the TFTP request packet, so they have to be added before StartRequest.
    if (put && mode != 0)
        session->AddOption(LStr("perm"), PermOptionText(mode));
    session->StartRequest();
    u32 result = kTftpOpFailed;
    bool cancelled = false;
    // A transfer that went through ends the wait without waiting for the session to finish. A
    // device error does not: mDeviceError2 is only noted, and the loop runs on until mFinished, so
    // a later transfer can still clear it and succeed.
    while (!status.mDone && !status.mFinished) {
        if (waiter.RunModal(kTftpWaitSliceMs) != 0) {
            cancelled = true;
            break;
        }
    }
    client.CloseSession(session);
    // Cancelling is tested first, so it wins even when the transfer completed during the same
    // modal step.
    if (cancelled)
        result = kTftpOpCancelled;
    else if (status.mDone)
        result = kTftpOpDone;
    else if (status.mDeviceError2)
        result = kTftpOpRefused;
    return result;
}

// A read into buffer, which holds the content only when the result is kTftpOpDone.
u32 GetFile(CTftpClient& client, const CDeviceLink& link, CTransferWaiter& waiter,
            const char* file, LArrayOf<u8>& buffer)
{
    buffer.SetCount(0);
    const u32 result = RunFileOp(client, link, waiter, file, nullptr, &buffer, 0);
    // A transfer that broke off may have delivered part of the file; it is dropped here so that
    // callers do not take it for content.
    if (result != kTftpOpDone)
        buffer.SetCount(0);
    return result;
}

// A client of its own, as the buffer operations make one.
struct COwnClient {
    explicit COwnClient(const CDeviceLink& link) : mClient(LRunLoopHost::Main(), 0)
    {
        mClient.SetTimings(link.mTimings);
    }
    CTftpClient mClient;
};

// The bool cannot tell refused or cancelled from failed, so the exact code goes out through the
// pointer, which may be null.
bool Report(u32 result, u32* out)
{
    if (out)
        *out = result;
    return result == kTftpOpDone;
}

} // namespace

CDeviceLink CDeviceLink::To(const u8 (&address)[16])
{
    CDeviceLink link;
    link.mAddress = NetAddr::IPv6(address, kDeviceTftpPort);
    // Resolved once, when the link is made, so the operations that use this link share one
    // interface even if the system's list changes between them.
    link.mInterface = FindDeviceInterface();
    return link;
}

void OnTftpTransferEvent(void* context, u32 code, CTftpSession* session,
                         CTftpTransfer* transfer, u32)
{
    auto* status = static_cast<CTftpTransferStatus*>(context);
    switch (code) {
    case kTftpNewTransfer:
        // The status is left untouched here, so a transfer from the device that is already under
        // way keeps counting.
        if (!FromDevice(session, transfer)) {
            transfer->BeginTransfer(new CStatusStream(status, 0)); // fails at once
            return;
        }
        // Raising the count makes the stream of the previous transfer stale before the new one
        // gets its own. If the first transfer had delivered 1024 bytes when a second begins, the
        // generation becomes 2, the buffer is emptied, and later writes through the first stream
        // fail. The two flags are reset because they described the previous transfer.
        ++status->mGeneration;
        status->mTransfer = transfer;
        status->mDone = 0;
        status->mDeviceError2 = 0;
        if (!status->mPut)
            status->mBuffer->SetCount(0);
        transfer->BeginTransfer(new CStatusStream(status, status->mGeneration));
        return;
    case kTftpTransferDone:
        // A transfer that opened with an error was never offered; it counts while no other
        // transfer of the device does.
        if (transfer != status->mTransfer &&
            (status->mTransfer != nullptr || !FromDevice(session, transfer)))
            return;
        // A transfer that was never offered can also get this far, while mTransfer is null. It
        // cannot count as done, since no data passed through a stream of this operation, but its
        // access error is still taken as the device's refusal.
        if (transfer->Result() == kTftpResultOk && transfer == status->mTransfer)
            status->mDone = 1;
        else if (transfer->Result() == kTftpResultError && transfer->ErrorCode() == kTftpErrAccess)
            status->mDeviceError2 = 1;
        return;
    case kTftpSessionDone:
        status->mFinished = 1;
        return;
    default:
        return;
    }
}

u32 TftpPutRecord(CTftpClient& client, const CDeviceLink& link, CTransferWaiter& waiter,
                  const char* file, const CRecord* record)
{
    LArrayOf<u8> buffer;
    {
        LBufStream stream;
        stream.InitOnArray(buffer);
        if (!WriteRecordStream(stream, record))
            return kTftpOpFailed;
    }
    return RunFileOp(client, link, waiter, file, &buffer, nullptr, 0);
}

u32 TftpGetRecord(CTftpClient& client, const CDeviceLink& link, CTransferWaiter& waiter,
                  const char* file, CRecord* record)
{
    LArrayOf<u8> buffer;
    const u32 result = GetFile(client, link, waiter, file, buffer);
    // The record is parsed only from a whole file, so a transfer that fails or is cancelled
    // returns before the record has been touched.
    if (result != kTftpOpDone)
        return result;
    LBufStream stream;
    stream.InitOnBuffer(buffer.Data(), buffer.Count());
    return ReadRecordInto(stream, record, true) == kRecordReadComplete ? kTftpOpDone
                                                                       : kTftpOpFailed;
}

u32 TftpGetToSink(CTftpClient& client, const CDeviceLink& link, CTransferWaiter& waiter,
                  const char* file, LByteStream& sink)
{
    LArrayOf<u8> buffer;
    const u32 result = GetFile(client, link, waiter, file, buffer);
    // An empty file is a success without a call to Write. The returned code speaks of the transfer
    // alone.
    if (result == kTftpOpDone && buffer.Count() != 0)
        sink.Write(buffer.Data(), buffer.Count());
    return result;
}

u32 TftpPutWithPerm(CTftpClient& client, const CDeviceLink& link, CTransferWaiter& waiter,
                    const char* file, LByteStream& source, u32 mode)
{
    LArrayOf<u8> buffer;
    u8 piece[kSourcePiece];
    for (;;) {
        // The count goes in as the room available and comes back as the bytes read; fewer than 256
        // means the end. A source of 600 bytes gives 256, 256 and 88, while one of 512 needs a
        // third read that gives 0.
        u64 n = sizeof piece;
        source.Read(piece, n);
        if (n && !buffer.Append(piece, u32(n)))
            return kTftpOpFailed;
        if (n < sizeof piece)
            break;
    }
    // A failing read also ends the loop with a short count, so the error has to be told apart from
    // a normal end before anything is sent.
    if (source.HasError())
        return kTftpOpFailed;
    return RunFileOp(client, link, waiter, file, &buffer, nullptr, mode);
}

bool TftpPutBuffer(CTransferWaiter& waiter, const CDeviceLink& link, const char* file,
                   const LArrayOf<u8>& bytes, u32 mode, u32* result)
{
    COwnClient own(link);
    return Report(RunFileOp(own.mClient, link, waiter, file, &bytes, nullptr, mode), result);
}

bool TftpGetBuffer(CTransferWaiter& waiter, const CDeviceLink& link, const char* file,
                   LArrayOf<u8>& content, u32* result)
{
    COwnClient own(link);
    LArrayOf<u8> buffer;
    const u32 r = GetFile(own.mClient, link, waiter, file, buffer);
    // When the bytes arrived but cannot be copied to the caller, the operation counts as failed
    // although the transfer was done.
    if (r == kTftpOpDone && !content.SetData(buffer.Data(), buffer.Count()))
        return Report(kTftpOpFailed, result);
    return Report(r, result);
}

bool DeviceFsFlush(CTransferWaiter& waiter, const CDeviceLink& link, u32* result)
{
    // Reading the command file is what triggers the flush, so the answer's bytes are ignored and
    // the code alone is reported.
    LArrayOf<u8> dropped;
    return TftpGetBuffer(waiter, link, kDeviceFlushCmd, dropped, result);
}

bool DeviceRestart(CTransferWaiter& waiter, const CDeviceLink& link, u32* result)
{
    // The array has no bytes, but its address is not null, and that is what makes RunFileOp treat
    // the operation as a write.
    const LArrayOf<u8> empty;
    return TftpPutBuffer(waiter, link, kDeviceRestartCmd, empty, 0, result);
}

LStr PermOptionText(u32 mode)
{
    return FormatHex(mode, true, true, 0);
}
