/*
 * Waits on descriptors with poll and ends such waits through an eventfd. PlatformPoll copies its
 * entries into pollfd records and the results back. A PlatformWakeFd placed among the entries is
 * signalled by another thread, and the waiting thread then has to drain it, or the next wait
 * returns at once.
 */
#include "platform/PlatformPoll.h"

#include <cerrno>
#include <new>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

int32_t PlatformPoll(PlatformPollEntry* entries, uint32_t count, int32_t timeoutMs)
{
    // No entries at all is allowed, even with a null pointer: the call then just waits for the
    // time-out.
    if (count > 0 && !entries)
        return kPlatformPollFailed;
    std::vector<pollfd> fds;
    try {
        fds.resize(count);
    } catch (...) {
        return kPlatformPollFailed;
    }
    for (uint32_t i = 0; i < count; ++i) {
        fds[i].fd = entries[i].mFd;
        fds[i].events = short(((entries[i].mWant & kPlatformPollRead) ? POLLIN : 0) |
                              ((entries[i].mWant & kPlatformPollWrite) ? POLLOUT : 0));
        fds[i].revents = 0;
        entries[i].mReady = 0;
    }
    const int n = poll(fds.data(), nfds_t(count), timeoutMs < 0 ? -1 : timeoutMs);
    if (n < 0)
        return errno == EINTR ? kPlatformPollInterrupted : kPlatformPollFailed;
    for (uint32_t i = 0; i < count; ++i) {
        const short r = fds[i].revents;
        uint32_t ready = 0;
        // poll reports these three without being asked. An entry that wants nothing keeps mReady
        // at 0 then, yet still counts in the returned number.
        if (r & (POLLERR | POLLHUP | POLLNVAL))
            ready = entries[i].mWant;
        if (r & POLLIN)
            ready |= kPlatformPollRead;
        if (r & POLLOUT)
            ready |= kPlatformPollWrite;
        entries[i].mReady = ready & entries[i].mWant;
    }
    return n;
}

bool PlatformWaitReadableUs(int32_t fd, uint32_t timeoutUs)
{
    pollfd entry{fd, POLLIN, 0};
    // 2500000 microseconds become 2 seconds and 500000000 nanoseconds; the remainder keeps the
    // second part below one second, as ppoll requires.
    const timespec timeout{time_t(timeoutUs / 1000000u), long(timeoutUs % 1000000u) * 1000};
    return ppoll(&entry, 1, &timeout, nullptr) == 1 && entry.revents != 0;
}

bool PlatformFdSetNonBlocking(int32_t fd, bool on)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0)
        return false;
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return wanted == flags || fcntl(fd, F_SETFL, wanted) == 0;
}

bool PlatformFdIsNonBlocking(int32_t fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

PlatformWakeFd::~PlatformWakeFd()
{
    Close();
}

bool PlatformWakeFd::Open()
{
    if (mFd >= 0)
        return true;
    // Non-blocking, so that Drain on an unsignalled descriptor returns false instead of hanging.
    mFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return mFd >= 0;
}

void PlatformWakeFd::Close()
{
    if (mFd >= 0)
        close(mFd);
    // Forgets the number, so that a second Close, such as the destructor's, cannot close a
    // descriptor that has since been given the same one.
    mFd = -1;
}

bool PlatformWakeFd::Signal()
{
    if (mFd < 0)
        return false;
    const uint64_t one = 1;
    for (;;) {
        if (write(mFd, &one, sizeof one) == ssize_t(sizeof one))
            return true;
        if (errno == EAGAIN)  // the counter is full: it is readable anyway
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool PlatformWakeFd::Drain()
{
    if (mFd < 0)
        return false;
    uint64_t value = 0;
    for (;;) {
        // After three signals the value read is 3 and the counter is 0 again, so a second Drain
        // returns false.
        if (read(mFd, &value, sizeof value) == ssize_t(sizeof value))
            return true;  // one read resets the counter
        if (errno != EINTR)
            return false;
    }
}
