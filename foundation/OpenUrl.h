#pragma once

// Opens a web or mail address (http, https, mailto) in the user's browser or mail program
// (platform/PlatformOpenUrl.h). Other schemes are refused; failures are ignored. Any thread.
void OpenUrl(const char* text);
