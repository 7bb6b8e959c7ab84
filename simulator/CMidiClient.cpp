/*
 * Wraps the platform MIDI service, keeps its last error text and passes source-list changes to
 * listeners. The first client becomes gMidiClient, through which CMidiSourceIter walks the
 * sources; without a service, queries give empty results.
 */
#include "simulator/CMidiClient.h"

#include "platform/PlatformMidi.h"

#include <string>

CMidiClient* gMidiClient = nullptr;

CMidiClient::CMidiClient(const char* name) : mName(name)
{
    std::string error;
    mService = PlatformMidiService::Create(mName.CStr(), kPlatformMidiAnyApi, &error);
    if (!mService)
        mError.InitCStr(error.c_str());
    // A second client does not replace the first, and the destructor clears the pointer only for
    // the client it names.
    if (!gMidiClient)
        gMidiClient = this;
}

CMidiClient::~CMidiClient()
{
    if (gMidiClient == this)
        gMidiClient = nullptr;
    delete mService;
    mService = nullptr;
}

u32 CMidiClient::SourceCount() const
{
    return mService ? mService->SourceCount() : 0;
}

const char* CMidiClient::SourceName(u32 index) const
{
    return mService ? mService->SourceName(index) : "";
}

bool CMidiClient::Rescan()
{
    // False covers both no service and an unchanged list; listeners run only past this point.
    if (!mService || !mService->Rescan())
        return false;
    LListenerIter iter(&mListeners);
    LListener entry;
    while (iter.Next(&entry))
        entry.As<CMidiNotifyFn>()(kMidiNotifySetupChanged, entry.mContext);
    return true;
}

bool CMidiClient::AddListener(void* context, CMidiNotifyFn fn)
{
    return mListeners.Add(LListener::Make(context, fn));
}

// Needs the same context and function as AddListener, since the pair identifies the entry.
void CMidiClient::RemoveListener(void* context, CMidiNotifyFn fn)
{
    mListeners.Remove(LListener::Make(context, fn));
}

PlatformMidiInput* CMidiClient::NewInput(const char* portName)
{
    if (!mService)
        return nullptr;
    std::string error;
    PlatformMidiInput* input = mService->NewInput(portName, &error);
    // A later success does not clear this text.
    if (!input)
        mError.InitCStr(error.c_str());
    return input;
}

bool CMidiSourceIter::Next()
{
    // Cleared first, so a finished walk leaves no stale name behind.
    mSource = nullptr;
    if (!gMidiClient || mIndex >= gMidiClient->SourceCount())
        return false;
    mSource = gMidiClient->SourceName(mIndex);
    mIndex++;
    return true;
}

const char* GetMidiSourceName(const CMidiSourceIter& iter)
{
    return iter.mSource ? iter.mSource : "";
}
