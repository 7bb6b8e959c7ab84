#pragma once

// An audio output that passes every call to an inner output, so that a test or a benchmark can
// stand between the code under test and the output it plays into: watch or time the render
// calls (OnRender), change what Open asks for (OnOpen) or what the output reports. Installed
// through the platform's output factory, the code under test makes it without knowing.
//
// Threads: as PlatformAudioOutput; OnRender runs on the inner output's render thread.

#include "platform/PlatformAudioOutput.h"

class ForwardingAudioOutput : public PlatformAudioOutput {
public:
    // inner: owned; never null.
    explicit ForwardingAudioOutput(PlatformAudioOutput* inner) : mInner(inner) {}
    ~ForwardingAudioOutput() override
    {
        mInner->Close();
        delete mInner;
    }
    ForwardingAudioOutput(const ForwardingAudioOutput&) = delete;
    ForwardingAudioOutput& operator=(const ForwardingAudioOutput&) = delete;

    PlatformAudioResult Open(const PlatformAudioStreamSpec& spec, PlatformAudioRenderFn render,
                             void* context) override
    {
        mRender = render;
        mContext = context;
        PlatformAudioStreamSpec s = spec;
        OnOpen(s);
        return mInner->Open(s, render ? &Render : nullptr, this);
    }
    PlatformAudioResult Start() override { return mInner->Start(); }
    void Stop() override { mInner->Stop(); }
    void Close() override { mInner->Close(); }
    bool IsOpen() const override { return mInner->IsOpen(); }
    bool IsPlaying() const override { return mInner->IsPlaying(); }
    uint32_t SampleRate() const override { return mInner->SampleRate(); }
    uint32_t Channels() const override { return mInner->Channels(); }
    uint32_t MaxFrames() const override { return mInner->MaxFrames(); }
    const char* DeviceName() const override { return mInner->DeviceName(); }
    const char* ErrorText() const override { return mInner->ErrorText(); }

    PlatformAudioOutput& Inner() const { return *mInner; }

protected:
    // What the inner output is asked to open; by default the format as given. Owner's thread.
    virtual void OnOpen(PlatformAudioStreamSpec& spec) { (void)spec; }
    // One render call of the inner output; by default the client's (CallClient). Render thread.
    virtual bool OnRender(int32_t* samples, uint32_t frames) { return CallClient(samples, frames); }
    // The render function Open was given, with its context.
    bool CallClient(int32_t* samples, uint32_t frames)
    {
        return mRender(mContext, samples, frames);
    }

private:
    static bool Render(void* self, int32_t* samples, uint32_t frames)
    {
        return static_cast<ForwardingAudioOutput*>(self)->OnRender(samples, frames);
    }

    PlatformAudioOutput* mInner;  // owned
    PlatformAudioRenderFn mRender = nullptr;
    void* mContext = nullptr;     // not owned
};
