#pragma once

// The desktop session manager's request that the applications save what they hold (at a log
// out, before the session may end them): the handler is called on the main thread, from the
// event loop, each time the request comes. One handler for the process; setting another
// replaces it, null removes it. Main thread only, while the platform application exists.

using PlatformSessionSaveFn = void (*)(void* context);

void PlatformSetSessionSaveHandler(void* context, PlatformSessionSaveFn handler);
