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
