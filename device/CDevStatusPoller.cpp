/*
 * Runs device discovery from one timer: each expiry drops the old read, clears the seen marks,
 * sends a new read with the challenge and arms the timer again. Transfers report back through the
 * static OnStatusTransfer, which lets an answer reach the table only after its session and its
 * handshake value have been checked. mSession ties the callbacks to the current cycle, and
 * mExpected holds the value that cycle's answers must carry.
 */
#include "device/CDevStatusPoller.h"

#include "device/LNetIfList.h"
#include "foundation/LBase64Encoder.h"
#include "foundation/LByteStream.h"
#include "foundation/LSha256.h"
#include "foundation/LTicks.h"
#include "foundation/NumberText.h"
#include "foundation/StrHelpers.h"
#include "framework/LEventNames.h"
#include "framework/LRunLoopHost.h"
#include "framework/LTimer.h"
#include "platform/PlatformRandom.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const char kStatusFile[] = "/.cmd/udtvxstat";
const char kHandshakeEnv[] = "TAVRIX_DEVICE_HANDSHAKE";
constexpr u32 kChallengeMask = 0xFFFFFF;

LStr& ConstantSetting()
{
    // Built on first use, so it does not depend on the order in which file-scope objects are
    // initialised.
    static LStr constant;
    return constant;
}

// The status file is read to the end, as a device expects, and dropped: only the option
// acknowledgement matters.
class CDiscardStream final : public LByteStream {
public:
    CDiscardStream() : LByteStream(kStreamWritable) {}
    void Seek(u64 position) override { mPosition = position; }
    void Flush() override {}
    // Only the position moves, so the stream takes a file of whatever length without storing it.
    void Write(const void*, u64 count) override { mPosition += count; }
    void Read(void*, u64& count) override { count = 0; }
};

// A random number below 2^24 in hexadecimal. Without a random source the tick count stands in,
// as predictable as it is.
LStr MakeChallenge()
{
    u8 bytes[3];
    u32 value;
    // The three bytes are joined with the first one highest: 00, 1A, 2B give 0x001A2B, sent as
    // "1a2b".
    if (PlatformRandomBytes(bytes, sizeof bytes))
        value = (u32(bytes[0]) << 16) | (u32(bytes[1]) << 8) | bytes[2];
    else
        value = GetTicks() & kChallengeMask;
    return FormatHex(value, false, false, 0);
}

NetAddr AllNodes()
{
    // The link-local all-nodes multicast address. It names no link by itself, which is why
    // OpenSession is also given an interface index.
    const u8 ff02_1[16] = {0xff, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return NetAddr::IPv6(ff02_1, CDevStatusPoller::kDevicePort);
}

}  // namespace

// ---------------------------------------------------------------- the handshake

void CDevStatusPoller::SetHandshakeConstant(const LStr& constant)
{
    ConstantSetting() = constant;
}

LStr CDevStatusPoller::HandshakeConstant()
{
    // Looked up on each call, so the environment overrides the setting even when
    // SetHandshakeConstant is called later.
    const char* fromEnvironment = std::getenv(kHandshakeEnv);
    if (!StrIsEmpty(fromEnvironment))
        return LStr(fromEnvironment);
    if (!ConstantSetting().IsEmpty())
        return ConstantSetting();
    return LStr(kDefaultHandshakeConstant);
}

LStr CDevStatusPoller::HandshakeAnswer(const LStr& constant, const LStr& challenge)
{
    const u8 nul = 0;
    LSha256 sha;
    sha.Update(constant.CStr(), constant.Length());
    // The NUL marks where the constant ends: without it "ab" with "c" would hash the same as "a"
    // with "bc".
    sha.Update(&nul, 1);
    sha.Update(challenge.CStr(), challenge.Length());
    sha.Update(&nul, 1);
    sha.Final();
    u8 digest[LSha256::kDigestSize];
    sha.GetDigest(digest);

    char text[8];
    LBase64Encoder base64;
    // Three bytes make one full group of four characters, copied out before the encoder goes on.
    // The fourth byte makes two characters and, after Finish, two '=' signs, so the answer is 8
    // characters long. text has no terminating NUL, hence the explicit length.
    base64.Add(digest, 3);
    std::memcpy(text, base64.Text(), 4);
    base64.Add(digest + 3, 1);
    base64.Finish();
    std::memcpy(text + 4, base64.Text(), 4);
    return LStr(text, sizeof text);
}

// ---------------------------------------------------------------- the poller

CDevStatusPoller::CDevStatusPoller(LHandler* next)
    : LHandler(next),
      mClient(LRunLoopHost::Main(), 0),
      mPollTimer(new LTimer(this)),
      mChallenge(MakeChallenge()),
      mExpected(HandshakeAnswer(HandshakeConstant(), mChallenge)),
      mTarget(AllNodes())
{
    mPollTimer->Start(0);
}

CDevStatusPoller::~CDevStatusPoller()
{
    // The timer's destruction notice comes to this handler, so it goes while all is alive.
    delete mPollTimer;
    // The session has this object as its callback context, so it is closed while the members are
    // still alive. With the timer already gone, no new poll can open another.
    mClient.CloseSession(mSession);
    mSession = nullptr;
}

LEvent CDevStatusPoller::HandleEvent(LEvent event)
{
    // The sender is compared too, so the expiry of another timer goes on to the base class.
    if (event.Is(LTimer_Expire) && event.mSender == mPollTimer) {
        PollDevices();
        // Armed again even when the poll could not open a session, so such a failure costs one
        // interval and does not end discovery.
        mPollTimer->Start(kPollIntervalMs);
        LEvent::Consume(event);
        return event;
    }
    return LHandler::HandleEvent(event);
}

void CDevStatusPoller::SetTarget(const NetAddr& to, u32 interfaceIndex)
{
    // Nothing is sent here; the next PollDevices uses the values. The flag, not the index, selects
    // the fixed target, so an interface index of 0 is used as given.
    mTarget = to;
    mTargetInterface = interfaceIndex;
    mFixedTarget = true;
}

void CDevStatusPoller::PollDevices()
{
    // Answers that come late for the previous cycle are not taken for this one.
    mClient.CloseSession(mSession);
    mSession = nullptr;
    mTable.ClearSeen();
    // The challenge stays the same for the poller's life, but the constant may have changed since
    // the last cycle.
    mExpected = HandshakeAnswer(HandshakeConstant(), mChallenge);

    const u32 interfaceIndex = mFixedTarget ? mTargetInterface : FindDeviceInterface();
    mSession = mClient.OpenSession(mTarget, 0, LStr(kStatusFile), this, OnStatusTransfer,
                                   interfaceIndex);
    mPollDone = mSession == nullptr;  // the next cycle tries again
    if (!mSession)
        return;
    mSession->AddOption(LStr("serno"), LStr("0"));
    mSession->AddOption(LStr("hwau"), mChallenge);
    mSession->StartRequest();
}

void CDevStatusPoller::OnStatusTransfer(void* context, u32 code, CTftpSession* session,
                                        CTftpTransfer* transfer, u32)
{
    auto* self = static_cast<CDevStatusPoller*>(context);
    // A callback from a session that is no longer the current one must not mark entries as seen in
    // this cycle.
    if (session != self->mSession)
        return;
    switch (code) {
    case kTftpNewTransfer:
        // The stream is handed over to the transfer; no pointer to it is kept here.
        transfer->BeginTransfer(new (std::nothrow) CDiscardStream);
        return;
    case kTftpTransferDone:
        // Only a host that proved to be a device may be listed or move an entry.
        if (transfer->Result() == kTftpResultOk && self->IsDeviceAnswer(transfer))
            self->UpdateDevice(transfer);
        return;
    case kTftpSessionDone:
        self->mPollDone = true;
        return;
    default:
        return;
    }
}

bool CDevStatusPoller::IsDeviceAnswer(const CTftpTransfer* transfer) const
{
    const CTftpOptions& options = transfer->Options();
    for (u32 i = 0; i < options.Count(); ++i) {
        if (StrEq(options.Name(i).CStr(), "hwau"))
            return LStr::Equals(options.Value(i), mExpected);
    }
    return false;
}

void CDevStatusPoller::UpdateDevice(const CTftpTransfer* transfer)
{
    const CTftpOptions& options = transfer->Options();
    // Find gives a negative index when the option is absent, so the sign is tested before the
    // cast.
    const i32 serno = options.Find("serno");
    if (serno < 0)
        return;
    const NetAddr& from = transfer->Peer();
    // An empty serial is stored as well; HasSerialDevice and CopySerialDevices leave such an entry
    // out.
    mTable.Update(options.Value(u32(serno)), from.mAddr);
}
