/*
 * Checks an address and hands it to a spawned xdg-open without waiting for that to end.
 * PlatformOpenUrl refuses whatever PlatformIsOpenableUrl rejects, spawns the child with its own
 * signal settings and leaves a detached thread in Reap to collect it.
 */
#include "platform/PlatformOpenUrl.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// The scheme must be given in lower case, since only the text is folded. A shorter text is not
// read past its end: "ht" fails against "http:" at index 2, where its terminator differs.
bool HasSchemeNoCase(const char* text, const char* scheme)
{
    size_t n = std::strlen(scheme);
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != scheme[i])
            return false;
    }
    return true;
}

void Reap(pid_t pid)
{
    int status = 0;
    // A signal may interrupt the wait; giving up then would leave the child a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

bool PlatformIsOpenableUrl(const char* url)
{
    if (!url)
        return false;
    for (const char* p = url; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
            return false;
    return HasSchemeNoCase(url, "http:") || HasSchemeNoCase(url, "https:") ||
           HasSchemeNoCase(url, "mailto:");
}

bool PlatformOpenUrl(const char* url)
{
    if (!PlatformIsOpenableUrl(url))
        return false;
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0)
        return false;
    // The child starts with no signal blocked and SIGPIPE at its default, whatever thread
    // calls this.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(url), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number itself, so errno is not
    // consulted.
    int rc = posix_spawnp(&pid, program, nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return false;
    try {
        std::thread(Reap, pid).detach();
    } catch (...) {
        // No thread for the reaper: the child is left as a zombie until we exit.
    }
    return true;
}
