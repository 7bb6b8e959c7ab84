#include "simulator/CMidiInPort.h"

#include "platform/PlatformMidi.h"
#include "simulator/CMidiClient.h"

CMidiInPort::CMidiInPort(LAsyncLoop* worker, const char* name)
    : mWorker(worker), mInput(gMidiClient ? gMidiClient->NewInput(name) : nullptr)
{
}

CMidiInPort::~CMidiInPort()
{
    delete mInput;  // disconnects and waits for a running read procedure
}

bool CMidiInPort::IsOnline()
{
    return mInput && mInput->IsOnline();
}

u32 CMidiInPort::Connect(const char* sourceName, void* context, CMidiMessageFn fn)
{
    if (!mInput)
        return kMidiConnectFailed;
    // The platform's Connect disconnects first and waits for the read procedure, so the
    // callback is in place before the first message of the new source can arrive.
    mInput->Disconnect();
    {
        LMutexLocker lock(mMutex);
        mContext = context;
        mFn = fn;
    }
    switch (mInput->Connect(sourceName, &ReadProc, this)) {
    case kPlatformMidiOk:
        return kMidiConnectOk;
    case kPlatformMidiNoSource:
        return kMidiConnectNoSource;
    default:
        return kMidiConnectFailed;
    }
}

void CMidiInPort::Disconnect()
{
    if (mInput)
        mInput->Disconnect();
}

bool CMidiInPort::IsConnected() const
{
    return mInput && mInput->IsConnected();
}

const char* CMidiInPort::SourceName() const
{
    return mInput ? mInput->SourceName() : "";
}

void CMidiInPort::ReadProc(void* self, const u8* bytes, u32 length)
{
    auto* port = static_cast<CMidiInPort*>(self);
    void* context;
    CMidiMessageFn fn;
    {
        LMutexLocker lock(port->mMutex);
        context = port->mContext;
        fn = port->mFn;
    }
    if (!fn)
        return;
    // The platform delivers one packet per call: a packet list of one.
    CMidiMessage message;
    WalkMidiPacket(bytes, length, message, context, fn);
}
