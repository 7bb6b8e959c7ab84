#pragma once

// Opens a web or mail address with the desktop's handler for it (xdg-open).

// Starts xdg-open with the address as its one argument (posix_spawnp: no shell, so nothing in
// the text is interpreted) and returns without waiting for it; the child is reaped by a
// detached thread. Only http, https and mailto addresses are passed on (scheme compared
// without regard to ASCII case); a text with a control character is refused, and so is any
// other scheme, since xdg-open would just as well open a local file or start a program for it.
// False when refused or when the program cannot be started. Any thread.
bool PlatformOpenUrl(const char* url);

// Whether PlatformOpenUrl would pass the text on.
bool PlatformIsOpenableUrl(const char* url);
