/*
 * Moves files to and from TFTP peers over UDP, in short slices on the host's run loop. A session
 * sends one read or write request from its own socket; an answering peer gets a transfer, which is
 * offered to the owner's callback, and the owner supplies the stream through BeginTransfer.
 * Datagrams come in through OnSocket, OnDrain and HandleDatagram, while timers drive resends,
 * time-outs and completion reports. The client recycles sessions and transfers and lends them
 * shared packet buffers, so protocol work must stay on the host's thread. A callback may close its
 * session; mGeneration tells the interrupted code.
 */
#include "device/CTftpClient.h"

#include "device/LNetIfList.h"
#include "foundation/LByteStream.h"
#include "foundation/StrHelpers.h"
#include "framework/LRunLoopHost.h"
#include "platform/PlatformClock.h"

#include <charconv>
#include <cstring>
#include <new>

namespace {

// Opcodes as they stand in the first two bytes of each packet: 1 to 5 from RFC 1350, 6 (option
// acknowledgement) from RFC 2347.
constexpr u16 kOpRrq = 1;
constexpr u16 kOpWrq = 2;
constexpr u16 kOpData = 3;
constexpr u16 kOpAck = 4;
constexpr u16 kOpError = 5;
constexpr u16 kOpOack = 6;

// Four tag bytes and the IPv4 address of the intended receiver, placed before the plain TFTP
// packet.
constexpr u32 kEncapsulationPrefix = 8;
constexpr u32 kRequestRoom = 512;     // the request packet, without the encapsulation prefix
constexpr u64 kDrainSliceUs = 11000;  // the drain yields to the loop after this long
// A peer that takes longer than this on average to answer is left to the socket watcher.
constexpr u64 kSlowAnswerUs = 1000;
constexpr u32 kBroadcastAll = 0xFFFFFFFFu;
const char kEncapsulationTag[4] = {'Y', 'T', 'F', 'W'};

u16 Get16(const u8* p)
{
    return u16((u32(p[0]) << 8) | p[1]);
}

void Put16(u8* p, u32 v)
{
    p[0] = u8(v >> 8);
    p[1] = u8(v);
}

u32 Get32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3];
}

void Put32(u8* p, u32 v)
{
    p[0] = u8(v >> 24);
    p[1] = u8(v >> 16);
    p[2] = u8(v >> 8);
    p[3] = u8(v);
}

// Appends text and its NUL at *at; false when it does not fit before end.
bool PutText(u8* buffer, u32 room, u32& at, const char* text, u32 length)
{
    // Written as a subtraction from room because at never passes room, so the right side cannot
    // wrap; the 1 is for the NUL.
    if (length + 1 > room - at)
        return false;
    std::memcpy(buffer + at, text, length);
    buffer[at + length] = 0;
    at += length + 1;
    return true;
}

// A decimal number of at most 9 digits and nothing else; false otherwise.
bool ParseDecimal(const char* text, u32 length, u32& value)
{
    // Nine digits are at most 999999999, which fits a u32, so the loop needs no overflow check.
    if (length == 0 || length > 9)
        return false;
    value = 0;
    for (u32 i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + u32(text[i] - '0');
    }
    return true;
}

// The NUL-terminated field at p[at..n); false when it has no NUL before n.
bool NextField(const u8* p, u32 n, u32& at, const char*& text, u32& length)
{
    if (at >= n)
        return false;
    const void* nul = std::memchr(p + at, 0, n - at);
    if (!nul)
        return false;
    text = reinterpret_cast<const char*>(p + at);
    length = u32(static_cast<const u8*>(nul) - (p + at));
    // Steps over the NUL too, so the next call starts at the following field; an empty field is
    // valid and has length 0.
    at += length + 1;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- options

i32 CTftpOptions::Find(const char* name) const
{
    for (u32 i = 0; i < Count(); ++i) {
        if (StrEqNoCase(mNames.At(i).CStr(), name))
            return i32(i);
    }
    return -1;
}

bool CTftpOptions::Add(const LStr& name, const LStr& value)
{
    if (!mNames.InsertAt(Count(), name))
        return false;
    // Names and values are parallel arrays: when the value cannot be stored, the name is taken out
    // again so that both keep the same count.
    if (!mValues.InsertAt(mValues.Count(), value)) {
        mNames.RemoveAt(mNames.Count() - 1);
        return false;
    }
    return true;
}

void CTftpOptions::Clear()
{
    mNames.Clear();
    mValues.Clear();
}

// ---------------------------------------------------------------- transfer

CTftpTransfer::CTftpTransfer(LRunLoopHost* host)
    : mTimer(host, this, OnTimer), mPacing(GetTicks())
{
}

CTftpTransfer::~CTftpTransfer()
{
    mTimer.Invalidate();
    delete mStream;
}

// Transfers are recycled, so the state of the last use is set anew here. The block size stays at
// the default unless the peer's OACK changes it, which is what a peer without option support
// expects.
void CTftpTransfer::Start(CTftpSession* session, const NetAddr& peer)
{
    const LTicks now = GetTicks();
    mSession = session;
    mPeer = peer;
    mState = kNew;
    mResult = kTftpResultOk;
    mErrorCode = 0;
    mBlockSize = kTftpDefaultBlockSize;
    mNextBlock = 1;
    mLastBlock = kUnknownBlock;
    mProgressTime = now;
    mOffset = 0;
    mOpenedByData = false;
    mRefusal = kTftpErrAccess;
    mOptions.Clear();
    mPacing.Reset(now);
    mPacing.SetMaxWindow(1);  // lock-step
}

// Moves the deadline without touching the timer when it is already armed for an earlier moment;
// OnTimer then re-arms for the rest. If it is armed for 5000 and the deadline moves to 5200, it
// fires at 5000, finds 200 ms left and arms again. This saves a timer call for almost every block.
void CTftpTransfer::SetDue(u32 ms)
{
    const LTicks now = GetTicks();
    mDueAt = now + ms;
    if (mArmed && TicksDiff(mDueAt, mArmedFor) >= 0)
        return;  // armed for no later than that already
    mArmed = mTimer.Arm(ms);
    mArmedFor = mDueAt;
}

void CTftpTransfer::ParkTimer()
{
    mTimer.Disarm();
    mArmed = false;
}

void CTftpTransfer::Reset()
{
    ParkTimer();
    delete mStream;
    mStream = nullptr;
    mState = kNew;
    mSession = nullptr;
    mOptions.Clear();
}

// Only marks the transfer as ended; the report to the owner comes from OnTimer on a later turn of
// the loop, so the packet code that called this can return without the session having been closed
// under it.
void CTftpTransfer::End(u32 result, u32 errorCode)
{
    mResult = result;
    mErrorCode = errorCode;
    mState = kEnded;
    SetDue(0);
}

bool CTftpTransfer::IsFinishedRead() const
{
    return mSession && !mSession->mWrite && (mState == kEnded || mState == kReported) &&
           mResult == kTftpResultOk;
}

// Takes ownership of stream in every case and deletes it when the transfer cannot start. It has to
// be called from inside the kTftpNewTransfer callback: once that returns, Offer refuses a transfer
// that is still waiting.
void CTftpTransfer::BeginTransfer(LByteStream* stream)
{
    if (!stream && mState == kWaitingForOwner)
        mRefusal = kTftpErrDiskFull;  // the owner had no room for the data
    if (mState != kWaitingForOwner || !stream || !mSession) {
        delete stream;
        return;
    }
    mState = kTransferring;
    mStream = stream;
    CTftpSession* session = mSession;
    const CTftpTimings& timings = session->mClient->mTimings;
    if (session->mWrite) {
        mLastBlock = kUnknownBlock;
        mOffset = 0;
        mProgressTime = GetTicks();
        mNextBlock = 1;
        session->SendDataWindow(this);
    } else {
        // A read that began with DATA block 1: the receive path writes and acknowledges it.
        if (!mOpenedByData)
            session->SendAck(this, 0);
        mNextBlock = 1;
        SetDue(timings.mReadIdleMs);
    }
}

void CTftpTransfer::OnTimer(void* self)
{
    auto* t = static_cast<CTftpTransfer*>(self);
    t->mArmed = false;
    CTftpSession* session = t->mSession;
    if (!session)
        return;
    // SetDue may have moved the deadline later while the timer kept its old moment.
    const i32 early = TicksDiff(t->mDueAt, GetTicks());
    if (early > 0) {
        t->mArmed = t->mTimer.Arm(u32(early));  // the deadline moved on since it was armed
        t->mArmedFor = t->mDueAt;
        return;
    }
    const CTftpTimings& timings = session->mClient->mTimings;
    if (t->mState == kTransferring) {
        if (session->mWrite) {
            t->mPacing.OnTimeout();
            // mProgressTime moves only when a block is acknowledged, so resends alone do not keep
            // a dead write alive.
            if (TicksDiff(GetTicks(), t->mProgressTime) < i32(timings.mWriteIdleMs)) {
                session->SendDataWindow(t);  // again from the first unacknowledged block
                return;
            }
        }
        // Reached by a read whose deadline passed, which each written block pushes on, and by a
        // write without progress for mWriteIdleMs.
        t->mResult = kTftpResultTimeout;
        t->mState = kEnded;
    }
    if (t->mState == kEnded)
        session->Report(t);
}

// ---------------------------------------------------------------- session

CTftpSession::CTftpSession(CTftpClient* client)
    : mClient(client),
      mSocket(this, OnSocket),
      mDrainTimer(client->mHost, this, OnDrain),
      mRequestTimer(client->mHost, this, OnRequestTimer)
{
}

CTftpSession::~CTftpSession()
{
    // Closed before the timers are invalidated, because the socket's callback arms mDrainTimer
    // from another thread.
    mSocket.Close();
    mDrainTimer.Invalidate();
    mRequestTimer.Invalidate();
    while (CTftpTransfer* t = mTransfers.PopFront())
        delete t;
}

bool CTftpSession::AddOption(const LStr& name, const LStr& value)
{
    if (mOptions.Add(name, value))
        return true;
    // Remembered so that StartRequest fails instead of sending a request that lacks an option the
    // caller asked for.
    mOptionLost = 1;
    return false;
}

// Lays out the request once in mRequest, from where each resend takes it: opcode, file name,
// "octet", "blksize" with its value, then the caller's options, each text with its NUL. Returns
// false, with length 0, when it does not fit.
bool CTftpSession::BuildRequest()
{
    u8* const buffer = mRequest;
    // The prefix gets room of its own, so the same file name and options fit with and without
    // encapsulation.
    const u32 room = kRequestRoom + (mEncapsulated ? kEncapsulationPrefix : 0);
    u32 at = 0;
    if (mEncapsulated) {
        std::memcpy(buffer, kEncapsulationTag, 4);
        Put32(buffer + 4, mPeer.IPv4Address());
        at = kEncapsulationPrefix;
    }
    Put16(buffer + at, mWrite ? kOpWrq : kOpRrq);
    at += 2;
    char size[12];
    // Encapsulated packets ask for their own block size; AcceptOptions uses the same choice as its
    // upper limit.
    const u32 blockSize = mEncapsulated ? kTftpEncapsulatedBlockSize : kTftpBlockSize;
    const u32 sizeLength = u32(std::to_chars(size, size + sizeof size, blockSize).ptr - size);
    bool fits = PutText(buffer, room, at, mFileName.CStr(), mFileName.Length()) &&
                PutText(buffer, room, at, "octet", 5) &&
                PutText(buffer, room, at, "blksize", 7) &&
                PutText(buffer, room, at, size, sizeLength);
    for (u32 i = 0; fits && i < mOptions.Count(); ++i) {
        fits = PutText(buffer, room, at, mOptions.Name(i).CStr(), mOptions.Name(i).Length()) &&
               PutText(buffer, room, at, mOptions.Value(i).CStr(), mOptions.Value(i).Length());
    }
    mRequestLength = fits ? at : 0;
    return fits;
}

void CTftpSession::StartRequest()
{
    if (mState != kIdle)
        return;
    if (mOptionLost || !BuildRequest()) {
        mState = kDone;
        mError = mOptionLost ? kTftpSessionErrOptionLost : kTftpSessionErrTooLong;
        // The failure is reported from OnRequestTimer on a later turn, so the caller never gets
        // its callback from within StartRequest.
        mRequestTimer.Arm(0);
        return;
    }
    // Whatever waits on the socket belongs to nobody's request.
    NetAddr from;
    while (mSocket.RecvFrom(from, mClient->mReceiveBuffer, sizeof mClient->mReceiveBuffer) > 0) {
    }
    mState = kRequestSent;
    mResends = 0;
    mWindowOver = 0;
    SendRequest();
    // The same timer resends the request and, once a peer has answered, marks the end of the
    // answer window.
    mRequestTimer.Arm(mClient->mTimings.mRequestIntervalMs);
}

void CTftpSession::SendRequest()
{
    mLastSendUs = PlatformMonotonicUs();
    if (mEncapsulated) {
        // An encapsulated packet is broadcast to the peer's port; the receiver recognises itself
        // by the address that BuildRequest put in the prefix.
        mSocket.SendTo(NetAddr::IPv4(kBroadcastAll, mPeer.mPort), mRequest, mRequestLength);
    } else {
        mSocket.SendTo(mPeer, mRequest, mRequestLength);
    }
}

bool CTftpSession::Send(const NetAddr& to, const u8* packet, u32 length)
{
    mLastSendUs = PlatformMonotonicUs();
    if (!mEncapsulated)
        return mSocket.SendTo(to, packet, length) > 0;
    u8 framed[8 + 4 + kTftpBlockSize];
    // Limits the copy below to the space left after the prefix: a 4-byte header and kTftpBlockSize
    // bytes of data.
    if (length > sizeof framed - kEncapsulationPrefix)
        return false;
    std::memcpy(framed, kEncapsulationTag, 4);
    Put32(framed + 4, to.IPv4Address());
    std::memcpy(framed + kEncapsulationPrefix, packet, length);
    return mSocket.SendTo(NetAddr::IPv4(kBroadcastAll, to.mPort), framed,
                          length + kEncapsulationPrefix) > 0;
}

void CTftpSession::SendAck(CTftpTransfer* t, u32 block)
{
    u8 packet[4];
    Put16(packet, kOpAck);
    // Block numbers are 16 bits on the wire while the counters here are 32 bits, so block 65536
    // goes out as 0.
    Put16(packet + 2, block & 0xFFFF);
    Send(t->mPeer, packet, sizeof packet);
}

void CTftpSession::SendError(const NetAddr& to, u32 code)
{
    u8 packet[10];
    Put16(packet, kOpError);
    Put16(packet + 2, code);
    // Six bytes: the five letters and the NUL that ends the message text of an ERROR packet.
    std::memcpy(packet + 4, "error", 6);
    Send(to, packet, sizeof packet);
}

void CTftpSession::EndWithError(CTftpTransfer* t, u32 code)
{
    SendError(t->mPeer, code);
    t->End(kTftpResultError, code);
}

// Calls the owner and returns false when the callback closed this session. The caller must then
// return without touching the session or the transfer, which may already be back on the client's
// free lists. Reading mGeneration stays valid because CloseSession recycles the object instead of
// deleting it.
bool CTftpSession::Notify(u32 code, CTftpTransfer* t, u32 length)
{
    const u32 generation = mGeneration;
    if (mCallback)
        mCallback(mContext, code, this, t, length);
    return generation == mGeneration;
}

CTftpTransfer* CTftpSession::FindTransfer(const NetAddr& from) const
{
    for (CTftpTransfer* t = mTransfers.Front(); t; t = SSListOf<CTftpTransfer>::Next(t)) {
        if (t->mPeer == from)
            return t;
    }
    return nullptr;
}

CTftpTransfer* CTftpSession::NewTransfer(const NetAddr& from)
{
    CTftpTransfer* t = mClient->TakeTransfer();
    if (!t)
        return nullptr;
    t->Start(this, from);
    mTransfers.PushBack(t);
    // Leaving kRequestSent stops the resends: when the request timer fires next, it ends the
    // answer window instead.
    mState = kTransferring;
    return t;
}

// Lets the owner accept or refuse a new transfer. True means that it is running and the caller may
// go on with it; false covers a closed session, a refusal, which is answered with mRefusal, and a
// transfer that ended while it was being started.
bool CTftpSession::Offer(CTftpTransfer* t, u32 length)
{
    if (!Notify(kTftpNewTransfer, t, length))
        return false;
    if (t->mState == CTftpTransfer::kWaitingForOwner) {
        EndWithError(t, t->mRefusal);
        return false;
    }
    return t->mState == CTftpTransfer::kTransferring;
}

void CTftpSession::OnSocket(void* self, u32)
{
    // Watcher thread: the protocol work belongs to the host's thread.
    static_cast<CTftpSession*>(self)->mDrainTimer.Arm(0);
}

// Handles waiting datagrams until none is left or the slice is used up. While a fast peer owes an
// answer it waits here for the next one instead of going back to the watcher for each block.
void CTftpSession::OnDrain(void* self)
{
    auto* session = static_cast<CTftpSession*>(self);
    CTftpClient* client = session->mClient;
    const u32 generation = session->mGeneration;
    const u64 start = PlatformMonotonicUs();
    for (;;) {
        NetAddr from;
        const i32 n = session->mSocket.TryRecvFrom(from, client->mReceiveBuffer,
                                                   sizeof client->mReceiveBuffer);
        if (n < 0)
            return;
        const u64 now = PlatformMonotonicUs();
        if (n == 0) {
            const u32 budget = session->WaitBudgetUs(now - start);
            if (budget != 0 && session->mSocket.WaitReadable(budget))
                continue;
            session->mSocket.ArmReadable();  // a datagram that came meanwhile fires it at once
            return;
        }
        if (session->mLastSendUs != 0) {
            const u64 sample = now - session->mLastSendUs;
            // Running average with one eighth weight for the new sample: from 800 us, a sample of
            // 1600 gives (5600 + 1600) / 8 = 900.
            session->mAnswerUs = (session->mAnswerUs * 7 + sample) / 8;
        }
        session->HandleDatagram(from, client->mReceiveBuffer, u32(n));
        // The owner may have closed the session during the call; if it dallies now, CloseSession
        // has armed the drain again for what is left on the socket.
        if (session->mGeneration != generation)
            return;
        if (now - start >= kDrainSliceUs) {
            session->mDrainTimer.Arm(0);  // let the loop run; go on with the rest then
            return;
        }
    }
}

bool CTftpSession::AwaitsAnswer() const
{
    for (CTftpTransfer* t = mTransfers.Front(); t; t = SSListOf<CTftpTransfer>::Next(t)) {
        if (t->mState == CTftpTransfer::kTransferring)
            return true;
    }
    return false;
}

u32 CTftpSession::WaitBudgetUs(u64 elapsedUs) const
{
    if (elapsedUs >= kDrainSliceUs || mAnswerUs > kSlowAnswerUs || !AwaitsAnswer())
        return 0;
    // The rest of the slice: a short time-out would cost more (a timer set and cancelled for
    // every block), and the slice bounds the wait anyway.
    return u32(kDrainSliceUs - elapsedUs);
}

void CTftpSession::HandleDatagram(const NetAddr& from, const u8* data, u32 length)
{
    if (mState == kIdle)
        return;
    const u8* p = data;
    u32 n = length;
    // The extra byte asks for something behind the prefix. An untagged packet is taken as plain
    // TFTP, also in an encapsulated session.
    if (n >= kEncapsulationPrefix + 1 && std::memcmp(p, kEncapsulationTag, 4) == 0) {
        const u32 address = Get32(p + 4);
        bool own = false;
        for (u32 i = 0; i < mOwnAddrs.Count() && !own; ++i)
            own = mOwnAddrs[i] == address;
        // Encapsulated packets are broadcast, so other hosts' traffic arrives here as well; the
        // prefix names the one it is for.
        if (!own)
            return;
        p += kEncapsulationPrefix;
        n -= kEncapsulationPrefix;
    }
    // Each packet handled below is read at least up to its second 16-bit field.
    if (n < 4)
        return;
    const u32 opcode = Get16(p);
    CTftpTransfer* t = FindTransfer(from);
    if (mState == kDone || mState == kDallying) {
        // Over: only a finished read's repeated last block is answered (our ACK was lost).
        if (t && opcode == kOpData && !mWrite)
            HandleData(t, p, n);
        return;
    }
    if (!t) {
        HandleFirstPacket(from, opcode, p, n);
        return;
    }
    switch (opcode) {
    case kOpData:
        if (!mWrite)
            HandleData(t, p, n);
        break;
    case kOpAck:
        if (mWrite && t->mState == CTftpTransfer::kTransferring) {
            mLastPacket = GetTicks();
            HandleAck(t, Get16(p + 2));
        }
        break;
    case kOpError:
        // An ended transfer keeps its first result; a late error must not overwrite it or cause a
        // second report.
        if (t->mState == CTftpTransfer::kEnded || t->mState == CTftpTransfer::kReported)
            break;
        mLastPacket = GetTicks();
        t->End(kTftpResultError, Get16(p + 2));
        break;
    case kOpOack:
        // The peer did not see our ACK 0.
        if (!mWrite && t->mState == CTftpTransfer::kTransferring && t->mNextBlock == 1 &&
            !t->mOpenedByData) {
            mLastPacket = GetTicks();
            SendAck(t, 0);
        }
        break;
    default:
        break;
    }
}

// Opens a transfer for a sender that has none yet. A session that does not collect takes a single
// peer, matched by host and not by port, because a TFTP server answers from a port of its own
// choice. A collecting session takes an answer from any sender.
void CTftpSession::HandleFirstPacket(const NetAddr& from, u32 opcode, const u8* p, u32 n)
{
    if (!mCollects && (!mTransfers.IsEmpty() || !from.SameHost(mPeer))) {
        // Not the peer of this session: RFC 1350 answers with "unknown transfer id", except
        // to an error (two parties must not trade errors).
        if (opcode != kOpError)
            SendError(from, kTftpErrUnknownTid);
        return;
    }
    // For an ERROR packet this field is the error code. In an OACK it is already option text,
    // which OpensTransfer does not look at.
    const u32 block = Get16(p + 2);
    if (!OpensTransfer(opcode, block))
        return;
    CTftpTransfer* t = NewTransfer(from);
    if (!t)
        return;
    mLastPacket = GetTicks();
    switch (opcode) {
    case kOpData: {
        t->mState = CTftpTransfer::kWaitingForOwner;
        t->mOpenedByData = true;
        const u32 dataLength = n - 4;
        // Data without an OACK means that the peer ignored the options, so the default block size
        // is the limit.
        if (dataLength > t->mBlockSize) {
            EndWithError(t, kTftpErrIllegal);
            return;
        }
        // Copied before the owner is called, because a request started from the callback receives
        // into the same shared buffer that p points to.
        std::memcpy(mFirstBlock, p + 4, dataLength);
        if (Offer(t, dataLength))
            WriteBlock(t, 1, mFirstBlock, dataLength);
        return;
    }
    case kOpAck:
        // An ACK 0 instead of an OACK accepts the write without the options, and the default block
        // size stays.
        t->mState = CTftpTransfer::kWaitingForOwner;
        Offer(t, 0);
        return;
    case kOpError:
        t->End(kTftpResultError, block);
        return;
    case kOpOack:
        if (!AcceptOptions(t, p, n)) {
            EndWithError(t, kTftpErrOptions);
            return;
        }
        t->mState = CTftpTransfer::kWaitingForOwner;
        Offer(t, 0);
        return;
    }
}

bool CTftpSession::OpensTransfer(u32 opcode, u32 block) const
{
    switch (opcode) {
    case kOpData:
        return !mWrite && block == 1;
    case kOpAck:
        return mWrite && block == 0;
    case kOpError:
    case kOpOack:
        return true;
    default:
        return false;
    }
}

bool CTftpSession::AcceptOptions(CTftpTransfer* t, const u8* p, u32 n)
{
    const u32 largest = mEncapsulated ? kTftpEncapsulatedBlockSize : kTftpBlockSize;
    // Starts behind the opcode. With "blksize" and "1024" the name is read from 2, the value from
    // 10, and the next pair would start at 15.
    u32 at = 2;
    for (;;) {
        const char* name;
        const char* value;
        u32 nameLength;
        u32 valueLength;
        if (!NextField(p, n, at, name, nameLength) || !NextField(p, n, at, value, valueLength))
            return true;  // an incomplete last pair is ignored
        // Options that were not asked for (a device may add its serial or a transfer size)
        // are kept and otherwise ignored; only the block size decides anything here.
        if (StrEqNoCase(name, "blksize")) {
            u32 size;
            // An answer above the size asked for, or below the minimum, fails the whole transfer,
            // since the peer would cut its blocks differently from this side.
            if (!ParseDecimal(value, valueLength, size) || size < kTftpMinBlockSize ||
                size > largest)
                return false;
            t->mBlockSize = size;
        }
        t->mOptions.Add(LStr(name, nameLength), LStr(value, valueLength));
    }
}

void CTftpSession::HandleData(CTftpTransfer* t, const u8* p, u32 n)
{
    const u32 block = Get16(p + 2);
    if (t->IsFinishedRead()) {
        // The peer did not get our last ACK and sends its last block again (RFC 1350's
        // dally): acknowledge it again, as any repeated block.
        if (block == ((t->mNextBlock - 1) & 0xFFFF))
            SendAck(t, block);
        return;
    }
    if (t->mState != CTftpTransfer::kTransferring)
        return;
    const u32 dataLength = n - 4;
    // Compared in 16 bits, so a long file goes on past the wrap: when mNextBlock is 65536, the
    // block expected is number 0.
    if (block == (t->mNextBlock & 0xFFFF)) {
        mLastPacket = GetTicks();
        if (dataLength > t->mBlockSize) {
            EndWithError(t, kTftpErrIllegal);
            return;
        }
        WriteBlock(t, block, p + 4, dataLength);
    } else if (t->mNextBlock >= 2 && block == ((t->mNextBlock - 1) & 0xFFFF)) {
        // A block taken already: our acknowledgement was lost. Not written again.
        mLastPacket = GetTicks();
        SendAck(t, block);
    }
    // Any other block was never asked for: not acknowledged, so no block is skipped.
}

// Stores one block and acknowledges it afterwards, so the peer does not go on, or consider the
// file delivered, before the stream has taken the data.
void CTftpSession::WriteBlock(CTftpTransfer* t, u32 block, const u8* data, u32 length)
{
    LByteStream* stream = t->mStream;
    stream->Write(data, length);
    // A block shorter than the block size ends the file. A file of 1024 bytes in blocks of 512
    // therefore comes as 512, 512 and an empty block.
    const bool last = length < t->mBlockSize;
    if (last && !stream->HasError())
        stream->Flush();  // a buffered or growable target ends at the data
    if (stream->HasError()) {
        EndWithError(t, kTftpErrDiskFull);
        return;
    }
    t->mOffset += length;
    ++t->mNextBlock;
    t->mProgressTime = GetTicks();
    SendAck(t, block);
    if (last)
        t->End(kTftpResultOk, 0);
    else
        t->SetDue(mClient->mTimings.mReadIdleMs);
}

void CTftpSession::HandleAck(CTftpTransfer* t, u32 block)
{
    if (block != (t->mNextBlock & 0xFFFF)) {
        // Nothing is sent for a repeated acknowledgement. Answering each with data would double
        // every later block; the transfer timer does the resending.
        t->mPacing.OnDupAck();
        return;
    }
    const LTicks now = GetTicks();
    t->mPacing.OnAck(now);
    t->mProgressTime = now;
    const bool last = t->mNextBlock == t->mLastBlock;
    ++t->mNextBlock;
    // For a write, mOffset stays at (mNextBlock - 1) * mBlockSize, the file position of the first
    // unacknowledged block.
    t->mOffset += t->mBlockSize;
    if (last)
        t->End(kTftpResultOk, 0);
    else
        SendDataWindow(t);
}

// Sends blocks until the window is full or the last one is out. Blocks are read from the stream
// again for each resend, so a write needs a stream that can seek and whose content stays the same
// during the transfer.
void CTftpSession::SendDataWindow(CTftpTransfer* t)
{
    LByteStream* stream = t->mStream;
    u8* const packet = mClient->mSendBuffer;
    u32 block = t->mNextBlock + t->mPacing.InFlight();
    stream->Seek(t->mOffset + u64(t->mPacing.InFlight()) * t->mBlockSize);
    while (t->mPacing.InFlight() < t->mPacing.Window()) {
        // On a resend the end of the file may be known already, and nothing follows the last
        // block.
        if (t->mLastBlock != CTftpTransfer::kUnknownBlock && block > t->mLastBlock)
            break;
        u64 got = 0;
        // One Read may deliver less than was asked for. Only a read of 0 bytes counts as the end,
        // since a short block sent too early would end the file at the peer.
        while (got < t->mBlockSize) {
            u64 count = t->mBlockSize - got;
            stream->Read(packet + 4 + got, count);
            if (count == 0)
                break;
            got += count;
        }
        if (stream->HasError()) {
            EndWithError(t, kTftpErrUndefined);
            return;
        }
        Put16(packet, kOpData);
        Put16(packet + 2, block & 0xFFFF);
        if (!Send(t->mPeer, packet, 4 + u32(got)))
            break;  // deferred or failed: the timer sends it again
        t->mPacing.OnSend(GetTicks());
        if (got < t->mBlockSize) {
            // When the size is a multiple of the block size, this is an empty block behind the
            // data; an empty file is a single empty block 1.
            t->mLastBlock = block;
            break;
        }
        ++block;
    }
    // Armed also when nothing went out, so that a deferred send is retried and a write that
    // cannot send at all still ends.
    t->SetDue(t->mPacing.Rto());
}

void CTftpSession::Report(CTftpTransfer* t)
{
    // Set before the callback, so that AllReported counts this transfer and a packet arriving
    // later does not end it again.
    t->mState = CTftpTransfer::kReported;
    if (!Notify(kTftpTransferDone, t, 0))
        return;
    if (mState == kDone)
        return;
    if (mCollects && !mWindowOver)
        return;  // more peers may still answer
    // Reached with one peer as soon as its transfer is reported, and with several once the answer
    // window has closed and the last is done.
    if (AllReported())
        Finish();
}

bool CTftpSession::AllReported() const
{
    for (CTftpTransfer* t = mTransfers.Front(); t; t = SSListOf<CTftpTransfer>::Next(t)) {
        if (t->mState != CTftpTransfer::kReported)
            return false;
    }
    return true;
}

void CTftpSession::Finish()
{
    mState = kDone;
    // Disarmed so that the kDone case of OnRequestTimer does not report the end of the session a
    // second time.
    mRequestTimer.Disarm();
    Notify(kTftpSessionDone, nullptr, 0);
}

// One timer with a meaning for each state: resend the request, close the answer window, report a
// failed start, or end the dally.
void CTftpSession::OnRequestTimer(void* self)
{
    auto* session = static_cast<CTftpSession*>(self);
    const CTftpTimings& timings = session->mClient->mTimings;
    switch (session->mState) {
    case kRequestSent:
        // With mRequestResends at 3, the request goes out four times and the session gives up
        // after four intervals.
        if (session->mResends >= timings.mRequestResends) {
            session->mError = kTftpSessionErrNoAnswer;
            session->Finish();
            return;
        }
        ++session->mResends;
        session->SendRequest();
        session->mRequestTimer.Arm(timings.mRequestIntervalMs);
        return;
    case kTransferring:
        session->mWindowOver = 1;
        if (session->AllReported())
            session->Finish();
        return;
    // Comes from a StartRequest that failed before anything was sent; mError holds the reason.
    case kDone:
        session->Notify(kTftpSessionDone, nullptr, 0);
        return;
    case kDallying:
        session->mClient->mDallying.Remove(session);
        session->mClient->Release(session);
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------- client

CTftpClient::CTftpClient(LRunLoopHost* host, u32 encapsulate)
    : mHost(host), mEncapsulate(encapsulate)
{
}

CTftpClient::~CTftpClient()
{
    // The order matters: closing may move sessions to the dallying list, and releasing those fills
    // both free lists, which are emptied last.
    while (CTftpSession* s = mOpen.Front())
        CloseSession(s);
    while (CTftpSession* s = mDallying.PopFront())
        Release(s);
    while (CTftpSession* s = mFreeSessions.PopFront())
        delete s;
    while (CTftpTransfer* t = mFreeTransfers.PopFront())
        delete t;
}

CTftpTransfer* CTftpClient::TakeTransfer()
{
    if (CTftpTransfer* t = mFreeTransfers.PopFront())
        return t;
    return new (std::nothrow) CTftpTransfer(mHost);
}

void CTftpClient::GiveBack(CTftpTransfer* t)
{
    t->Reset();
    mFreeTransfers.PushFront(t);
}

CTftpSession* CTftpClient::OpenSession(const NetAddr& peer, u8 write, const LStr& fileName,
                                       void* context, CTftpCallback callback,
                                       u32 interfaceIndex)
{
    CTftpSession* s = mFreeSessions.PopFront();
    if (!s) {
        s = new (std::nothrow) CTftpSession(this);
        if (!s)
            return nullptr;
    }
    // A fresh socket per session: nothing sent to an earlier session's port reaches this one.
    if (s->mSocket.Open(0, peer.mIPv6, 0, 0) != 0 || !s->mSocket.BindToInterface(interfaceIndex)) {
        s->mSocket.Close();
        // A session whose socket could not be set up is kept for the next try, whether it was new
        // or recycled.
        mFreeSessions.PushFront(s);
        return nullptr;
    }
    s->mPeer = peer;
    s->mWrite = write ? 1 : 0;
    s->mContext = context;
    s->mCallback = callback;
    s->mFileName = fileName;
    // mGeneration is left as it is: code still running for the earlier use compares against it,
    // and a reset could make the values match again.
    s->mState = CTftpSession::kIdle;
    s->mError = kTftpSessionErrNone;
    s->mResends = 0;
    s->mWindowOver = 0;
    s->mOptionLost = 0;
    s->mLastSendUs = 0;
    s->mAnswerUs = 0;
    s->mEncapsulated = 0;
    s->mBroadcast = 0;
    s->mOwnAddrs.SetCount(0);
    if (!peer.mIPv6) {
        const u32 address = peer.IPv4Address();
        s->mEncapsulated = mEncapsulate ? 1 : 0;
        s->mBroadcast = address == kBroadcastAll ? 1 : 0;
        const u32 index = interfaceIndex ? interfaceIndex : PrimaryInterfaceIndex();
        LNetIfList list;
        LArrayOf<IPv4AddrMask> subnets;
        while (list.Next()) {
            // Only the subnets of the interface in use count: the one asked for, or else the
            // primary one.
            if (list.Index() == index)
                AppendIPv4AddrMask(list, subnets);
        }
        bool insideSubnet = false;
        for (u32 i = 0; i < subnets.Count(); ++i) {
            const IPv4AddrMask& net = subnets[i];
            s->mOwnAddrs.AppendOne(net.mAddress);
            // The subnet's own broadcast address has all host bits set: an address ending in 10
            // with a 24-bit mask gives one ending in 255.
            if (address == (net.mAddress | ~net.mNetmask))
                s->mBroadcast = 1;
            else if ((address & net.mNetmask) == (net.mAddress & net.mNetmask))
                insideSubnet = true;
        }
        // A single peer on the same subnet can be reached directly, so it gets plain TFTP even
        // when the client was set to encapsulate.
        if (insideSubnet && !s->mBroadcast)
            s->mEncapsulated = 0;
    }
    s->mCollects = (s->mBroadcast || peer.IsMulticast()) ? 1 : 0;
    mOpen.PushBack(s);
    return s;
}

void CTftpClient::CloseSession(CTftpSession* session)
{
    // A session not on the open list is ignored, so closing twice does no harm.
    if (!session || !mOpen.Remove(session))
        return;
    // Tells a callback's caller further up the stack, Notify or OnDrain, that the session is no
    // longer its to use.
    ++session->mGeneration;
    session->mCallback = nullptr;
    session->mContext = nullptr;
    session->mRequestTimer.Disarm();
    // Finished reads stay for a while without their streams, to answer a repeated last block.
    SSListOf<CTftpTransfer> finished;
    while (CTftpTransfer* t = session->mTransfers.PopFront()) {
        // A dally time of 0 turns this off. Transfers that are still running, failed or write go
        // back at once, and the peer is not told.
        if (mTimings.mDallyMs && t->IsFinishedRead()) {
            t->ParkTimer();
            // The stream can go early because HandleData answers a finished read before it gets to
            // any use of mStream.
            delete t->mStream;
            t->mStream = nullptr;
            t->mState = CTftpTransfer::kReported;
            finished.PushBack(t);
        } else {
            GiveBack(t);
        }
    }
    if (finished.IsEmpty()) {
        Release(session);
        return;
    }
    finished.AppendAllTo(session->mTransfers);
    session->mState = CTftpSession::kDallying;
    mDallying.PushBack(session);
    session->mDrainTimer.Arm(0);  // whatever came meanwhile; the socket is watched again after
    session->mRequestTimer.Arm(mTimings.mDallyMs);
}

void CTftpClient::Release(CTftpSession* session)
{
    session->mSocket.Close();  // no socket callback runs once this returns
    // Disarmed after the close, since until then the watcher thread could arm it again.
    session->mDrainTimer.Disarm();
    session->mRequestTimer.Disarm();
    while (CTftpTransfer* t = session->mTransfers.PopFront())
        GiveBack(t);
    // Options belong to one request and OpenSession does not clear them, so a recycled session has
    // to be emptied here.
    session->mOptions.Clear();
    session->mState = CTftpSession::kIdle;
    session->mCallback = nullptr;
    session->mContext = nullptr;
    mFreeSessions.PushFront(session);
}
