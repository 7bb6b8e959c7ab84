// The MIDI service and its input ports on RtMidi.
//
// Every RtMidi call is wrapped in a try block, and every RtMidiIn gets an error callback at
// once (PlatformRtErrors.h).
// RtMidi reports a JACK server that does not run, or a port number that no longer exists, only
// as a warning; a warning therefore counts where the outcome depends on it.
//
// Each input port is an RtMidiIn of its own (RtMidi has one port per client object). The source
// list is read through a short-lived RtMidiIn, so that no extra client stays in the system.

#include "platform/PlatformMidi.h"

#include "platform/PlatformMidiSourceNames.h"
#include "platform/PlatformRtErrors.h"

#include <RtMidi.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>

namespace {

void OnRtMidiError(RtMidiError::Type type, const std::string& text, void*)
{
    PlatformRtNoteError(type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING,
                        text);
}

RtMidi::Api ToRtApi(PlatformMidiApi api)
{
    return api == kPlatformMidiJack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

const char* ApiLabel(PlatformMidiApi api)
{
    return api == kPlatformMidiJack ? "JACK" : "ALSA sequencer";
}

bool IsCompiled(PlatformMidiApi api)
{
    return PlatformRtIsCompiled<RtMidi>(ToRtApi(api));
}

// An RtMidiIn on the MIDI system api that reports through OnRtMidiError and passes every kind
// of message, or null with the reason in error.
std::unique_ptr<RtMidiIn> MakeRtMidiIn(PlatformMidiApi api, const std::string& clientName,
                                       std::string& error)
{
    if (!IsCompiled(api)) {
        error = std::string(ApiLabel(api)) + " support is not built in";
        return nullptr;
    }
    try {
        auto rt = std::make_unique<RtMidiIn>(ToRtApi(api), clientName);
        if (rt->getCurrentApi() != ToRtApi(api)) {
            error = std::string(ApiLabel(api)) + " is not available";
            return nullptr;
        }
        rt->setErrorCallback(&OnRtMidiError, nullptr);
        rt->ignoreTypes(false, false, false);
        return rt;
    } catch (const std::exception& e) {
        error = PlatformRtExceptionText(e.what());
    } catch (...) {
        error = "unknown error";
    }
    return nullptr;
}

// The sources rt sees, each with its port number. False when the MIDI system does not answer.
bool ReadSources(RtMidiIn& rt, PlatformMidiApi api, std::vector<PlatformMidiSource>& out,
                 std::string& error)
{
    std::vector<std::string> rawByPort;
    PlatformRtClearError();
    try {
        const unsigned n = rt.getPortCount();
        // JACK without a server answers an empty list and a warning.
        const PlatformRtErrorSlot& reported = PlatformRtError();
        if (reported.mFailed || (api == kPlatformMidiJack && reported.mWarned)) {
            error = reported.mText.empty() ? "the MIDI system does not answer" : reported.mText;
            return false;
        }
        for (unsigned i = 0; i < n; i++) {
            PlatformRtClearError();
            std::string name = rt.getPortName(i);
            // A source that went away between the count and the name leaves an empty name.
            if (reported.mFailed || reported.mWarned)
                name.clear();
            rawByPort.push_back(std::move(name));
        }
    } catch (const std::exception& e) {
        error = PlatformRtExceptionText(e.what());
        return false;
    } catch (...) {
        error = "unknown error";
        return false;
    }
    out = PlatformMidiSourcesByPort(rawByPort, api == kPlatformMidiAlsa);
    return true;
}

// The display names of sources, in order.
std::vector<std::string> NamesOf(const std::vector<PlatformMidiSource>& sources)
{
    std::vector<std::string> names;
    names.reserve(sources.size());
    for (const PlatformMidiSource& s : sources)
        names.push_back(s.mName);
    return names;
}

bool ListSources(PlatformMidiApi api, const std::string& clientName,
                 std::vector<std::string>& out, std::string& error)
{
    std::unique_ptr<RtMidiIn> rt = MakeRtMidiIn(api, clientName, error);
    if (!rt)
        return false;
    std::vector<PlatformMidiSource> sources;
    if (!ReadSources(*rt, api, sources, error))
        return false;
    out = NamesOf(sources);
    return true;
}

class RtMidiInput final : public PlatformMidiInput {
public:
    RtMidiInput(PlatformMidiApi api, std::string portName, std::unique_ptr<RtMidiIn> rt)
        : mApi(api), mPortName(std::move(portName)), mRt(std::move(rt))
    {
        try {
            mRt->setCallback(&OnMessage, this);
        } catch (...) {
        }
    }

    ~RtMidiInput() override
    {
        Disconnect();
        try {
            mRt->cancelCallback();
        } catch (...) {
        }
    }

    RtMidiInput(const RtMidiInput&) = delete;
    RtMidiInput& operator=(const RtMidiInput&) = delete;

    PlatformMidiResult Connect(const char* sourceName, PlatformMidiMessageFn fn,
                               void* context) override;
    void Disconnect() override;
    bool IsConnected() const override { return mConnected; }
    bool IsOnline() override;
    const char* SourceName() const override { return mSource.c_str(); }
    const char* ErrorText() const override { return mError.c_str(); }

private:
    static void OnMessage(double, std::vector<unsigned char>* message, void* self);
    void SetConnected(bool on, PlatformMidiMessageFn fn, void* context);

    const PlatformMidiApi mApi;
    const std::string mPortName;
    std::unique_ptr<RtMidiIn> mRt;  // owned
    std::string mSource;
    std::string mError;
    bool mConnected = false;  // the owner's view; mOn is the callback's
    // Held by the MIDI thread around each client call, and by Disconnect to wait one out.
    std::mutex mMutex;
    bool mOn = false;
    PlatformMidiMessageFn mFn = nullptr;
    void* mContext = nullptr;  // not owned
};

void RtMidiInput::SetConnected(bool on, PlatformMidiMessageFn fn, void* context)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mOn = on;
    mFn = fn;
    mContext = context;
}

PlatformMidiResult RtMidiInput::Connect(const char* sourceName, PlatformMidiMessageFn fn,
                                        void* context)
{
    Disconnect();
    mError.clear();
    const std::string wanted = sourceName ? sourceName : "";
    std::vector<PlatformMidiSource> sources;
    std::string error;
    if (!ReadSources(*mRt, mApi, sources, error)) {
        mError = error;
        return kPlatformMidiFailed;
    }
    const auto it = std::find_if(sources.begin(), sources.end(),
                                 [&](const PlatformMidiSource& s) { return s.mName == wanted; });
    if (it == sources.end()) {
        mError = "No MIDI source is named \"" + wanted + "\".";
        return kPlatformMidiNoSource;
    }
    // The callback is in place before the first message can arrive.
    SetConnected(true, fn, context);
    PlatformRtClearError();
    bool open = false;
    try {
        mRt->openPort(it->mPort, mPortName);
        open = mRt->isPortOpen();
    } catch (const std::exception& e) {
        error = PlatformRtExceptionText(e.what());
    } catch (...) {
        error = "unknown error";
    }
    if (!open || PlatformRtError().mFailed) {
        SetConnected(false, nullptr, nullptr);
        const std::string& text = PlatformRtError().mText;
        if (error.empty())
            error = text.empty() ? "the connection was refused" : text;
        try {
            if (open)
                mRt->closePort();
        } catch (...) {
        }
        mError = error;
        return kPlatformMidiFailed;
    }
    mConnected = true;
    mSource = wanted;
    return kPlatformMidiOk;
}

void RtMidiInput::Disconnect()
{
    if (!mConnected)
        return;
    SetConnected(false, nullptr, nullptr);
    PlatformRtClearError();
    try {
        mRt->closePort();
    } catch (...) {
    }
    mConnected = false;
    mSource.clear();
}

bool RtMidiInput::IsOnline()
{
    if (!mConnected)
        return false;
    std::vector<PlatformMidiSource> sources;
    std::string error;
    if (!ReadSources(*mRt, mApi, sources, error))
        return false;
    return std::any_of(sources.begin(), sources.end(),
                       [&](const PlatformMidiSource& s) { return s.mName == mSource; });
}

void RtMidiInput::OnMessage(double, std::vector<unsigned char>* message, void* self)
{
    auto* in = static_cast<RtMidiInput*>(self);
    if (!message || message->empty())
        return;
    std::lock_guard<std::mutex> lock(in->mMutex);
    if (in->mOn && in->mFn)
        in->mFn(in->mContext, message->data(), uint32_t(message->size()));
}

class RtMidiService final : public PlatformMidiService {
public:
    RtMidiService(PlatformMidiApi api, std::string clientName, std::vector<std::string> sources)
        : mApi(api), mClientName(std::move(clientName)), mSources(std::move(sources))
    {
    }

    PlatformMidiApi Api() const override { return mApi; }
    const char* ClientName() const override { return mClientName.c_str(); }
    uint32_t SourceCount() const override { return uint32_t(mSources.size()); }
    const char* SourceName(uint32_t index) const override
    {
        return index < mSources.size() ? mSources[index].c_str() : "";
    }
    const std::vector<std::string>& SourceNames() const override { return mSources; }

    bool Rescan() override
    {
        std::vector<std::string> names;
        std::string error;
        if (!ListSources(mApi, mClientName, names, error))
            names.clear();
        if (names == mSources)
            return false;
        mSources = std::move(names);
        return true;
    }

    PlatformMidiInput* NewInput(const char* portName, std::string* error) override
    {
        std::string e;
        std::unique_ptr<RtMidiIn> rt = MakeRtMidiIn(mApi, mClientName, e);
        if (!rt) {
            if (error)
                *error = e;
            return nullptr;
        }
        const std::string name = portName && *portName ? portName : mClientName;
        return new RtMidiInput(mApi, name, std::move(rt));
    }

private:
    const PlatformMidiApi mApi;
    const std::string mClientName;
    std::vector<std::string> mSources;
};

}  // namespace

PlatformMidiService* PlatformMidiService::Create(const char* clientName, PlatformMidiApi api,
                                                 std::string* error)
{
    const std::string name = clientName && *clientName ? clientName : "TavrixSet";
    std::vector<PlatformMidiApi> order;
    if (api == kPlatformMidiAnyApi)
        order = {kPlatformMidiJack, kPlatformMidiAlsa};
    else
        order = {api};
    std::string reasons;
    for (PlatformMidiApi a : order) {
        std::vector<std::string> sources;
        std::string e;
        if (ListSources(a, name, sources, e))
            return new RtMidiService(a, name, std::move(sources));
        if (!reasons.empty())
            reasons += "; ";
        reasons += std::string(ApiLabel(a)) + ": " + e;
    }
    if (error)
        *error = reasons;
    return nullptr;
}
