/*
 * Chooses which audio output the process gets and holds the checks made before a device is opened.
 * The installed factory and its context are process-wide and are used together.
 */
#include "platform/PlatformAudioOutput.h"

namespace {

PlatformAudioOutputFactory gFactory = nullptr;
void* gFactoryContext = nullptr;

}  // namespace

PlatformAudioOutput* PlatformNewAudioOutput()
{
    if (gFactory)
        return gFactory(gFactoryContext);
    return PlatformNewSystemAudioOutput();
}

void PlatformSetAudioOutputFactory(PlatformAudioOutputFactory factory, void* context)
{
    gFactory = factory;
    gFactoryContext = context;
}

PlatformAudioResult PlatformCheckAudioOpen(bool isOpen, const PlatformAudioStreamSpec& spec,
                                           PlatformAudioRenderFn render, std::string& error)
{
    // Tested first, so an open output reports that even when the format is bad too.
    if (isOpen) {
        error = "The audio output is already open.";
        return kPlatformAudioAlreadyOpen;
    }
    // A rate of 0 passes, as it asks for the device's preferred rate.
    if (!render || spec.mChannels == 0 || spec.mChannels > 64 || spec.mFramesPerBlock > 65536 ||
        spec.mSampleRate > 1000000) {
        error = "Unsupported audio format.";
        return kPlatformAudioBadFormat;
    }
    return kPlatformAudioOk;
}
