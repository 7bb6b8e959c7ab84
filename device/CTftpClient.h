#pragma once

// TFTP client (RFC 1350 with option negotiation, RFC 2347, and the block size, RFC 2348).
//
// Everything runs on the run-loop host's thread (the main thread): the socket watcher only
// arms a session's drain timer, and the drain, request and transfer timers do the protocol
// work, so transfers go on inside modal loops. The drain reads every datagram that is there;
// while a transfer waits for its peer's answer and the peer has been answering within 1 ms on
// average, it waits for the answer itself, for at most the rest of its 11 ms slice, so that a
// lock-step exchange costs one wake-up of the host thread instead of a wake-up of the watcher
// thread and a hand-over to the host thread. After the slice it lets the loop run.
//
// A session sends one read or write request to one address; every peer that answers gets its
// own transfer. Owners open a session, add request options, start it and follow it through
// one callback:
//
//   code kTftpNewTransfer   a peer answered: call BeginTransfer with a stream (or not, to
//                           refuse it: the peer gets ERROR 2, or ERROR 3 when BeginTransfer
//                           got no stream, and the transfer ends with that code); for a read
//                           that began with DATA block 1, length is the length of that block
//   code kTftpTransferDone  the transfer ended: Result() and ErrorCode() say how
//   code kTftpSessionDone   the session is over; Error() says why when nothing answered
//                           (owners must accept this code more than once per session)
//
// An owner may close the session from inside its callback. Closed sessions and finished
// transfers are kept for reuse until the client is destroyed. A session closed after a read
// went through keeps its socket for CTftpTimings::mDallyMs more and acknowledges the peer's
// repeated last block again (our last ACK was lost), as it does before the close; it calls
// nobody any more.
//
// What the client accepts: a unicast session takes its first answer only from the address the
// request went to (any port: the server's transfer id) and then talks to that one port; every
// other sender is answered with ERROR 5 and ignored, and never counts as progress. A multicast
// or broadcast session takes a transfer from every answering peer and collects answers until
// one request interval after the last request. Block numbers are compared modulo 2^16, so
// transfers may be longer than 65535 blocks. An option acknowledgement with a block size out
// of range is refused with ERROR 8; options that were not requested are kept with the others
// and otherwise ignored. A data block longer than the block size is refused with ERROR 4; a
// stream that fails ends its transfer with an error. Only a transfer whose last block went
// through ends with kTftpResultOk.

#include "device/CRetransTimer.h"
#include "device/CUdpSocket.h"
#include "device/NetAddr.h"
#include "foundation/LArray.h"
#include "foundation/LStr.h"
#include "foundation/LStrArray.h"
#include "foundation/LTicks.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/LCFTimer.h"

class CTftpClient;
class CTftpSession;
class CTftpTransfer;
class LByteStream;
class LRunLoopHost;

// Callback codes.
constexpr u32 kTftpSessionDone = 0;
constexpr u32 kTftpNewTransfer = 1;
constexpr u32 kTftpTransferDone = 2;

// Transfer results.
constexpr u32 kTftpResultOk = 0;
constexpr u32 kTftpResultTimeout = 2;
constexpr u32 kTftpResultError = 3;  // ErrorCode() is the TFTP error code received or sent

// Session errors.
constexpr u32 kTftpSessionErrNone = 0;
constexpr u32 kTftpSessionErrTooLong = 1;   // the request did not fit its packet
constexpr u32 kTftpSessionErrNoAnswer = 2;  // nobody answered any send of the request
constexpr u32 kTftpSessionErrOptionLost = 3;  // an option could not be kept (out of memory)

// TFTP error codes (RFC 1350, RFC 2347) that the client sends or owners test.
constexpr u32 kTftpErrUndefined = 0;      // sent when the owner's source stream fails
constexpr u32 kTftpErrAccess = 2;         // the device refuses
constexpr u32 kTftpErrDiskFull = 3;       // sent when the owner's target stream fails
constexpr u32 kTftpErrIllegal = 4;        // sent for a data block longer than the block size
constexpr u32 kTftpErrUnknownTid = 5;     // sent to every sender that is not the session's peer
constexpr u32 kTftpErrOptions = 8;        // sent for a refused option acknowledgement

// The block size asked for, and the range accepted in an option acknowledgement.
constexpr u32 kTftpBlockSize = 1428;
constexpr u32 kTftpEncapsulatedBlockSize = 1420;
constexpr u32 kTftpMinBlockSize = 8;
constexpr u32 kTftpDefaultBlockSize = 512;

// Called on the host's thread; transfer is null for kTftpSessionDone.
using CTftpCallback = void (*)(void* context, u32 code, CTftpSession* session,
                               CTftpTransfer* transfer, u32 length);

// The protocol's clocks, in ms. Tests shorten them; the system keeps the defaults.
struct CTftpTimings {
    u32 mRequestIntervalMs = 1000;  // between the sends of a request
    u32 mRequestResends = 10;       // sends after the first before the session gives up
    u32 mReadIdleMs = 20000;        // a read fails after this long without a new block
    u32 mWriteIdleMs = 30000;       // a write fails after this long without an acknowledgement
    u32 mDallyMs = 3000;            // a closed session answers a repeated last block this long
};

// An ordered list of (name, value) options.
class CTftpOptions {
public:
    u32 Count() const { return mNames.Count(); }
    const LStr& Name(u32 i) const { return mNames.At(i); }
    const LStr& Value(u32 i) const { return mValues.At(i); }
    // Index of the first option named name regardless of ASCII case, or -1.
    i32 Find(const char* name) const;
    bool Add(const LStr& name, const LStr& value);
    void Clear();

private:
    LStrArray mNames;
    LStrArray mValues;
};

// One answering peer of a session.
class CTftpTransfer : public SSLink {
public:
    // The owner's answer to kTftpNewTransfer: the transfer takes the stream (transfers
    // ownership), a read writes into it and a write sends it from its start. Only while the
    // transfer waits for its owner; otherwise the stream is deleted and nothing happens.
    void BeginTransfer(LByteStream* stream);

    CTftpSession* Session() const { return mSession; }
    const NetAddr& Peer() const { return mPeer; }
    u32 Result() const { return mResult; }
    u32 ErrorCode() const { return mErrorCode; }
    u32 BlockSize() const { return mBlockSize; }
    // The options of the peer's option acknowledgement, as received.
    const CTftpOptions& Options() const { return mOptions; }

    ~CTftpTransfer() override;

private:
    friend class CTftpClient;
    friend class CTftpSession;

    // States.
    static constexpr u32 kNew = 0;
    static constexpr u32 kWaitingForOwner = 1;
    static constexpr u32 kTransferring = 2;
    static constexpr u32 kEnded = 3;
    static constexpr u32 kReported = 4;
    static constexpr u32 kUnknownBlock = 0xFFFFFFFFu;

    explicit CTftpTransfer(LRunLoopHost* host);
    CTftpTransfer(const CTftpTransfer&) = delete;
    CTftpTransfer& operator=(const CTftpTransfer&) = delete;

    // A fresh transfer of session for peer.
    void Start(CTftpSession* session, const NetAddr& peer);
    // Timer disarmed, stream deleted, state 0.
    void Reset();
    // Ends with a result (and error code) and reports on the next turn of the loop.
    void End(u32 result, u32 errorCode);
    // A read whose last block went through (and was acknowledged by us).
    bool IsFinishedRead() const;
    // The transfer timer is due ms from now. The run-loop timer is armed again only when that
    // is earlier than the moment it is armed for; one that fires early is armed for the rest.
    void SetDue(u32 ms);
    void ParkTimer();
    static void OnTimer(void* self);

    CTftpSession* mSession = nullptr;  // not owned
    NetAddr mPeer{};
    LCFTimer mTimer;
    u32 mState = kNew;
    u32 mResult = kTftpResultOk;
    u32 mErrorCode = 0;
    u32 mBlockSize = kTftpDefaultBlockSize;
    u32 mNextBlock = 1;  // read: the block expected; write: the first unacknowledged block
    u32 mLastBlock = kUnknownBlock;  // write: the final block once it has been read
    LTicks mProgressTime = 0;
    LTicks mDueAt = 0;       // when the transfer timer's purpose is due
    LTicks mArmedFor = 0;    // the moment the run-loop timer is armed for
    bool mArmed = false;     // the run-loop timer is armed
    u64 mOffset = 0;     // stream offset of mNextBlock
    bool mOpenedByData = false;      // a read that began with DATA block 1
    u32 mRefusal = kTftpErrAccess;   // sent when the owner does not begin the transfer
    LByteStream* mStream = nullptr;  // owned from BeginTransfer on
    CTftpOptions mOptions;
    CRetransTimer mPacing;
};

// One request and its transfers.
class CTftpSession : public SSLink {
public:
    // Appends a request option (sent after "blksize", in the order added). Before StartRequest.
    // False when it could not be kept: StartRequest then ends the session at once with
    // kTftpSessionErrOptionLost instead of sending a request without it.
    bool AddOption(const LStr& name, const LStr& value);
    // Sends the request; only once per opening. A request that does not fit its packet ends
    // the session (kTftpSessionErrTooLong) on the next turn of the loop, without sending.
    void StartRequest();

    u32 Error() const { return mError; }
    bool IsDone() const { return mState == kDone; }
    const NetAddr& Peer() const { return mPeer; }
    const LStr& FileName() const { return mFileName; }
    bool IsWrite() const { return mWrite != 0; }
    // The local port that the peers answer to.
    u16 LocalPort() const { return mSocket.LocalPort(); }

    // The receive path for one datagram from a sender (what the drain timer does for each
    // datagram read from the socket).
    void HandleDatagram(const NetAddr& from, const u8* data, u32 length);

    ~CTftpSession() override;

private:
    friend class CTftpClient;
    friend class CTftpTransfer;

    // States.
    static constexpr u32 kIdle = 0;
    static constexpr u32 kRequestSent = 1;
    static constexpr u32 kTransferring = 2;
    static constexpr u32 kDone = 3;
    static constexpr u32 kDallying = 4;  // closed; answers repeated last blocks only

    explicit CTftpSession(CTftpClient* client);
    CTftpSession(const CTftpSession&) = delete;
    CTftpSession& operator=(const CTftpSession&) = delete;

    bool BuildRequest();
    void SendRequest();
    // Sends to a peer, with the encapsulation when the session has it. False when not sent.
    bool Send(const NetAddr& to, const u8* packet, u32 length);
    void SendAck(CTftpTransfer* t, u32 block);
    void SendError(const NetAddr& to, u32 code);
    // Sends the transfer's peer an error and ends the transfer with it.
    void EndWithError(CTftpTransfer* t, u32 code);
    // Calls the owner; false when the owner closed the session meanwhile.
    bool Notify(u32 code, CTftpTransfer* t, u32 length);

    CTftpTransfer* FindTransfer(const NetAddr& from) const;
    CTftpTransfer* NewTransfer(const NetAddr& from);
    // Offers a new transfer to the owner and refuses it when the owner does not begin it.
    // True when it was begun (and the session is still open).
    bool Offer(CTftpTransfer* t, u32 length);
    void HandleFirstPacket(const NetAddr& from, u32 opcode, const u8* p, u32 n);
    // Whether the peer's first packet opens a transfer: DATA 1 of a read, ACK 0 of a write
    // (the peer took no options), an OACK or an ERROR.
    bool OpensTransfer(u32 opcode, u32 block) const;
    bool AcceptOptions(CTftpTransfer* t, const u8* p, u32 n);
    void HandleData(CTftpTransfer* t, const u8* p, u32 n);
    void HandleAck(CTftpTransfer* t, u32 block);
    void WriteBlock(CTftpTransfer* t, u32 block, const u8* data, u32 length);
    void SendDataWindow(CTftpTransfer* t);
    // The transfer has ended: tell the owner, then end the session when its time has come.
    void Report(CTftpTransfer* t);
    bool AllReported() const;
    void Finish();
    // A transfer of this session waits for its peer's next packet.
    bool AwaitsAnswer() const;
    // How long the drain, elapsed microseconds into its slice, waits for the next datagram
    // itself; 0: not at all (the socket watcher reports it).
    u32 WaitBudgetUs(u64 elapsedUs) const;

    static void OnSocket(void* self, u32 event);
    static void OnDrain(void* self);
    static void OnRequestTimer(void* self);

    CTftpClient* mClient;  // not owned
    CUdpSocket mSocket;
    u8 mEncapsulated = 0;
    u8 mBroadcast = 0;
    u8 mCollects = 0;      // multicast or broadcast: every answering peer gets a transfer
    u8 mWrite = 0;
    u8 mWindowOver = 0;    // the collection window is over
    u8 mOptionLost = 0;    // AddOption could not keep an option
    u32 mState = kIdle;
    u32 mError = kTftpSessionErrNone;
    u32 mGeneration = 0;   // counts closings, so that a callback's closing is noticed
    LArray4 mOwnAddrs;     // IPv4 addresses of the bound interface (encapsulation)
    NetAddr mPeer{};
    void* mContext = nullptr;  // not owned
    CTftpCallback mCallback = nullptr;
    LStr mFileName;
    CTftpOptions mOptions;
    SSListOf<CTftpTransfer> mTransfers;  // owned while the session is open
    LTicks mLastPacket = 0;
    u64 mLastSendUs = 0;   // when the last datagram went out (monotonic microseconds)
    u64 mAnswerUs = 0;     // smoothed time from a send to the next datagram (microseconds)
    LCFTimer mDrainTimer;
    LCFTimer mRequestTimer;
    u32 mResends = 0;
    u32 mRequestLength = 0;
    u8 mRequest[520];
    // DATA block 1 of a read, copied out of the datagram buffer before the owner is called
    // (the owner may run anything that reads datagrams into that buffer).
    u8 mFirstBlock[kTftpDefaultBlockSize];
};

class CTftpClient {
public:
    // encapsulate: 1 makes sessions to IPv4 peers outside the interface's subnets use the
    // "YTFW" encapsulation (the system uses 0).
    CTftpClient(LRunLoopHost* host, u32 encapsulate);
    // Closes the sessions still open (without callbacks) and deletes the pooled objects. Not
    // from inside a callback.
    ~CTftpClient();
    CTftpClient(const CTftpClient&) = delete;
    CTftpClient& operator=(const CTftpClient&) = delete;

    // A session for a read (write 0) or write (write 1) of fileName at peer, on a fresh socket
    // bound to the interface (0: the primary interface). Null when no socket could be made.
    CTftpSession* OpenSession(const NetAddr& peer, u8 write, const LStr& fileName,
                              void* context, CTftpCallback callback, u32 interfaceIndex);
    // Ends the session without further callbacks: timers disarmed, the transfers' streams
    // deleted, socket closed; the objects go back to the pools. Nothing for null.
    void CloseSession(CTftpSession* session);

    void SetTimings(const CTftpTimings& timings) { mTimings = timings; }
    const CTftpTimings& Timings() const { return mTimings; }

private:
    friend class CTftpSession;
    friend class CTftpTransfer;

    CTftpTransfer* TakeTransfer();
    void GiveBack(CTftpTransfer* t);
    // Socket closed, timers parked, transfers given back; the session goes to the pool.
    void Release(CTftpSession* session);

    LRunLoopHost* mHost;  // not owned
    u32 mEncapsulate;
    CTftpTimings mTimings;
    SSListOf<CTftpSession> mOpen;            // owned
    SSListOf<CTftpSession> mDallying;        // owned; closed, still answering last blocks
    SSListOf<CTftpSession> mFreeSessions;    // owned
    SSListOf<CTftpTransfer> mFreeTransfers;  // owned
    // One datagram in or out at a time (host thread only).
    u8 mReceiveBuffer[2048];
    u8 mSendBuffer[8 + 4 + kTftpBlockSize];
};
