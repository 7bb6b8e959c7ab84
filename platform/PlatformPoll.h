#pragma once

// Waiting for descriptors (poll underneath, so descriptors of any number can be watched, unlike
// select's fixed sets of 1024) and the wake-up descriptor that interrupts such a wait.
// errno never leaves this file.

#include <cstdint>

// What an entry waits for and what it was found ready for.
constexpr uint32_t kPlatformPollRead = 1;
constexpr uint32_t kPlatformPollWrite = 2;

struct PlatformPollEntry {
    int32_t mFd = -1;
    uint32_t mWant = 0;   // kPlatformPollRead and/or kPlatformPollWrite
    // Set by PlatformPoll. An error, a hang-up or a descriptor that is not open counts as ready
    // for everything wanted: the owner's next call on it then reports the failure.
    uint32_t mReady = 0;
};

constexpr int32_t kPlatformPollInterrupted = -1;  // a signal ended the wait
constexpr int32_t kPlatformPollFailed = -2;       // any other failure (out of memory, bad count)

// Waits until one of the entries is ready, or timeoutMs has passed (-1: no time-out). The
// number of entries ready (0 on time-out), or one of the two codes above. Any thread.
int32_t PlatformPoll(PlatformPollEntry* entries, uint32_t count, int32_t timeoutMs);
// Waits up to timeoutUs microseconds until fd is readable (or in error). True when it is;
// false on time-out, a signal or a failure. Any thread.
bool PlatformWaitReadableUs(int32_t fd, uint32_t timeoutUs);

// Turns O_NONBLOCK on or off and keeps the descriptor's other status flags. False when the
// descriptor is not open. Any thread.
bool PlatformFdSetNonBlocking(int32_t fd, bool on);
// True when the descriptor is open and non-blocking. Any thread.
bool PlatformFdIsNonBlocking(int32_t fd);

// A descriptor that another thread makes readable to end a wait (an eventfd, non-blocking and
// closed on exec). Signal from any thread; Drain on the waiting one.
class PlatformWakeFd {
public:
    PlatformWakeFd() = default;
    ~PlatformWakeFd();  // Close
    PlatformWakeFd(const PlatformWakeFd&) = delete;
    PlatformWakeFd& operator=(const PlatformWakeFd&) = delete;

    // False when no descriptor could be made. Nothing when already open.
    bool Open();
    void Close();
    bool IsOpen() const { return mFd >= 0; }
    int32_t Fd() const { return mFd; }

    // Makes the descriptor readable until the next Drain; signals before a Drain add up to one.
    bool Signal();
    // Makes it not readable again. True when it had been signalled.
    bool Drain();

private:
    int32_t mFd = -1;  // owned
};
