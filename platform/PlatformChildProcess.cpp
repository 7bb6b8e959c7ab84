/*
 * Runs one child program, reads its standard output line by line through a pipe, and ends or
 * awaits it. Start sets mPid and the pipe's read end mOut; ReadLine gathers output in mPending
 * until a line is complete. IsRunning, Stop and Wait can each collect the exit status, and
 * whichever does so sets mPid to -1, so the status is available only once. Stop and Wait also
 * close the pipe.
 */
#include "platform/PlatformChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A signal death is reported as a shell does: SIGKILL, number 9, gives 137.
int32_t StatusOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// The program's path: as given when it holds a '/', else the first executable in PATH.
std::string FindProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t at = 0;
    // The <= lets an empty last entry count: for "/bin:" the second round starts at 5, the length,
    // and tries the current folder. An empty entry in PATH means just that.
    while (at <= dirs.size()) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = end > at ? dirs.substr(at, end - at) : ".";
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return std::string();
}

uint64_t NowMs()
{
    // The steady clock keeps the deadlines right when the system time is changed.
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

}  // namespace

PlatformChildProcess::~PlatformChildProcess()
{
    Stop();
}

bool PlatformChildProcess::Start(const std::vector<std::string>& argv, bool quiet)
{
    if (mPid > 0 || argv.empty())
        return false;
    const std::string program = FindProgram(argv[0]);
    if (program.empty())
        return false;
    // Built before the fork, since the child may not allocate memory. The pointers refer to the
    // strings in argv and end with the null that execv needs.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipeFds[2];
    // Close-on-exec keeps both ends out of the new program; the copy that dup2 makes on standard
    // output does not inherit the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    const int nowhere = quiet ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (nowhere >= 0)
            close(nowhere);
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls until exec. The child ends with the parent, so that a
        // crashed test leaves no peer listening behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would come; a changed parent id
        // reveals that.
        if (getppid() != parent)
            _exit(127);
        if (dup2(pipeFds[1], STDOUT_FILENO) < 0)
            _exit(127);
        if (nowhere >= 0 && dup2(nowhere, STDERR_FILENO) < 0)
            _exit(127);
        execv(program.c_str(), args.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent. Start has still returned true, so the caller sees this only as exit
        // status 127.
        _exit(127);
    }
    // While the parent held a write end, the read end would never report end of file.
    close(pipeFds[1]);
    if (nowhere >= 0)
        close(nowhere);
    mPid = pid;
    mOut = pipeFds[0];
    // Drops text left over from an earlier child.
    mPending.clear();
    return true;
}

bool PlatformChildProcess::IsRunning()
{
    if (mPid <= 0)
        return false;
    int status = 0;
    const pid_t r = waitpid(mPid, &status, WNOHANG);
    if (r == 0)
        return true;
    // The status is discarded here, so a later Stop or Wait returns -1. The pipe stays open, and
    // output already written can still be read.
    if (r == mPid) {
        mPid = -1;
    }
    return false;
}

bool PlatformChildProcess::ReadLine(std::string& line, uint32_t timeoutMs)
{
    const uint64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        // Looks at the gathered text first, so a complete line is returned even with a timeout of
        // 0 or after the child has ended.
        const size_t nl = mPending.find('\n');
        if (nl != std::string::npos) {
            line = mPending.substr(0, nl);
            mPending.erase(0, nl + 1);
            return true;
        }
        if (mOut < 0)
            return false;
        const uint64_t now = NowMs();
        if (now >= deadline)
            return false;
        pollfd p{mOut, POLLIN, 0};
        const int n = poll(&p, 1, int(deadline - now));
        // An interrupted poll starts over with only the time that is left.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        char buffer[512];
        const ssize_t got = read(mOut, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // At end of file or on an error the pipe is closed; the next round finds no newline and
        // returns false.
        if (got <= 0) {
            close(mOut);
            mOut = -1;
            continue;
        }
        mPending.append(buffer, size_t(got));
    }
}

int32_t PlatformChildProcess::Stop(uint32_t graceMs)
{
    int32_t result = -1;
    if (mPid > 0) {
        kill(mPid, SIGTERM);
        const uint64_t deadline = NowMs() + graceMs;
        int status = 0;
        for (;;) {
            // Checks without blocking about every 10 ms until the grace time is over.
            const pid_t r = waitpid(mPid, &status, WNOHANG);
            if (r == mPid) {
                result = StatusOf(status);
                break;
            }
            if (r < 0 && errno != EINTR)
                break;
            // SIGKILL cannot be caught or ignored, so a blocking wait can follow. With graceMs at
            // 0 it comes right after the first check.
            if (NowMs() >= deadline) {
                kill(mPid, SIGKILL);
                while (waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
                }
                result = StatusOf(status);
                break;
            }
            usleep(10000);
        }
        mPid = -1;
    }
    // Also done when no child is left, because IsRunning may have collected it and left the pipe
    // open.
    if (mOut >= 0)
        close(mOut);
    mOut = -1;
    return result;
}

int32_t PlatformChildProcess::Wait()
{
    if (mPid <= 0)
        return -1;
    int status = 0;
    pid_t r;
    // Blocks without a time limit and does not read the pipe, so a child with much output has to
    // be read with ReadLine first.
    while ((r = waitpid(mPid, &status, 0)) < 0 && errno == EINTR) {
    }
    mPid = -1;
    if (mOut >= 0)
        close(mOut);
    mOut = -1;
    return r > 0 ? StatusOf(status) : -1;
}
