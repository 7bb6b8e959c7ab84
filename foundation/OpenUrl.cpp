/*
 * Forwards the text unchanged to the platform layer's URL opener.
 */
#include "foundation/OpenUrl.h"

#include "platform/PlatformOpenUrl.h"

void OpenUrl(const char* text)
{
    PlatformOpenUrl(text);
}
